// SPDX-License-Identifier: MIT
#include "IniFiles.h"

#include "SysUtils.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// The store keeps the whole file as an in-memory document, parsed once at first use, and writes it
// back only at flush points: UpdateFile() and destruction. Rewriting the file on every write would
// make storing N sections quadratic. Every read still sees every earlier write (it reads the
// document), and a write that could not reach the disk is refused at that write: each write checks
// the read-only bits of the file and its folder, and the first write after a flush also proves that
// a new file can be made beside the old one. Those checks are redone only when the folder's watch
// (inotify) reports that something in it changed, since a stat per write would cost more than the
// rest of the write. The file is replaced atomically (new file, fsync, rename), so a crash leaves
// either the old or the new content.
//
// A hand edit saved while a store runs must not be overwritten by it. Right before the rename the
// store looks at the file again; and since an editor may still write into the old file just after
// the rename, the store keeps a descriptor of the file it read and looks at that one too. Either
// change makes the store merge the file anew and write again, a bounded number of times.

namespace vcl
{

namespace
{

// Longest string a read returns, as the Windows profile functions do with their usual buffer.
constexpr qsizetype MaxStringLength = 1023;

enum class LineEnd : quint8
{
    None, // the file's last line, without a line end
    Lf,
    CrLf,
    Cr, // a CR alone, as some editors end lines
};

struct Line
{
    QByteArray raw; // the line's bytes without its line end; as read, a view into the file's text
    LineEnd end = LineEnd::Lf;
    bool isKey = false;
    bool latin1 = false; // not valid UTF-8: decoded as Latin-1
    qint32 valueStart = 0; // for a key line: the byte after the first '='
};

// A section or key name as written, hashed and compared without regard to case, so that a lookup
// needs no folded copy of the name.
struct Name
{
    QString text;
};

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
}

/** Equal without regard to case, as QString::compare sees it; names are nearly always ASCII, which
 *  is compared here without Qt's case folding of every character. `get(i)` gives b's i-th unit. */
template<class Units> bool sameAscii(QStringView a, qsizetype bSize, Units get, bool* decided)
{
    *decided = false; // beyond ASCII, Qt decides: a folded character can differ in length
    const qsizetype n = std::min(a.size(), bSize);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = get(i);
        if (x >= 0x80 || y >= 0x80)
            return false;
        if (asciiLower(x) != asciiLower(y)) {
            *decided = true;
            return false;
        }
    }
    for (qsizetype i = n; i < a.size(); ++i)
        if (a[i].unicode() >= 0x80)
            return false;
    for (qsizetype i = n; i < bSize; ++i)
        if (get(i) >= 0x80)
            return false;
    *decided = true;
    return a.size() == bSize;
}

bool sameName(QStringView a, QStringView b)
{
    bool decided = false;
    const bool same = sameAscii(a, b.size(), [b](qsizetype i) { return b[i].unicode(); }, &decided);
    return decided ? same : a.compare(b, Qt::CaseInsensitive) == 0;
}

/** The same, against a key name as the file holds it (UTF-8, or Latin-1 if `latin1`). */
bool sameName(QStringView a, QByteArrayView b, bool latin1)
{
    bool decided = false;
    const bool same =
        sameAscii(a, b.size(), [b](qsizetype i) { return char16_t(static_cast<unsigned char>(b[i])); }, &decided);
    if (decided)
        return same;
    if (latin1)
        return QAnyStringView::compare(a, QLatin1StringView(b), Qt::CaseInsensitive) == 0;
    return QAnyStringView::compare(a, QUtf8StringView(b), Qt::CaseInsensitive) == 0;
}

bool operator==(const Name& a, const Name& b) noexcept
{
    return sameName(a.text, b.text);
}

size_t qHash(const Name& name, size_t seed) noexcept
{
    // FNV-1a over the case-folded code points, the folding that the comparison uses.
    quint64 h = 0xcbf29ce484222325ull ^ seed;
    const QString& s = name.text;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s.at(i).unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                c += 0x20;
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), s.at(++i).unicode());
            c = QChar::toCaseFolded(c);
        }
        h = (h ^ c) * 0x100000001b3ull;
    }
    return size_t(h);
}

QByteArrayView trimBlanks(QByteArrayView v);

/** A key line's name as written, without decoding it. */
QByteArrayView keyNameOf(const Line& line)
{
    return trimBlanks(QByteArrayView(line.raw).first(line.valueStart - 1));
}

/** Key name -> index in the section's body; the first of duplicates. An alarm's section holds 17
 *  keys, and a hash table with a copy of each name cost more memory than the section's text: a
 *  section keeps only the names' hashes, eight bytes a key, and tells names of one hash apart by
 *  the lines themselves. A large section (the alarms' marks) adds a table from hash to lines. */
class KeyIndex
{
public:
    std::optional<qsizetype> find(const QString& name, size_t hash, const std::vector<Line>& body) const
    {
        const auto h = static_cast<quint32>(hash);
        auto matches = [&](qint32 index) {
            const Line& line = body[static_cast<size_t>(index)];
            return sameName(name, keyNameOf(line), line.latin1);
        };
        if (m_slots.size() <= LinearLimit) {
            for (const Slot& slot : m_slots)
                if (slot.hash == h && matches(slot.index))
                    return slot.index;
            return std::nullopt;
        }
        for (auto [it, end] = m_byHash.equal_range(h); it != end; ++it)
            if (matches(*it))
                return *it;
        return std::nullopt;
    }

    /** For a name that find() did not find. */
    void insert(size_t hash, qsizetype index)
    {
        const auto h = static_cast<quint32>(hash);
        m_slots.push_back({h, static_cast<qint32>(index)});
        if (m_slots.size() == LinearLimit + 1) {
            for (const Slot& slot : m_slots)
                m_byHash.insert(slot.hash, slot.index);
        } else if (m_slots.size() > LinearLimit) {
            m_byHash.insert(h, static_cast<qint32>(index));
        }
    }

    void shrink() { m_slots.shrink_to_fit(); }

private:
    static constexpr size_t LinearLimit = 32;
    struct Slot
    {
        quint32 hash;
        qint32 index;
    };
    std::vector<Slot> m_slots;
    QMultiHash<quint32, qint32> m_byHash;
};

struct Section
{
    Line header;
    QString name; // as its header line spells it
    std::vector<Line> body;
    KeyIndex keys;
    qsizetype lastKey = -1;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

/** Blanks trimmed at both ends, of raw bytes or of decoded text alike. */
template<class View> View trimBlanksOf(View v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlank(v[b]))
        ++b;
    while (e > b && isBlank(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

QByteArrayView trimBlanks(QByteArrayView v)
{
    return trimBlanksOf(v);
}

QStringView trimBlanks(QStringView v)
{
    return trimBlanksOf(v);
}

QString decode(QByteArrayView bytes, bool latin1)
{
    if (latin1)
        return QString::fromLatin1(bytes);
    // fromUtf8 drops a leading U+FEFF as a byte order mark; inside a line it is part of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.sliced(3));
    return QString::fromUtf8(bytes);
}

// A key line's value as a read sees it: blanks trimmed, then one pair of enclosing quotes removed.
QByteArrayView valueOf(const Line& line)
{
    QByteArrayView v = trimBlanks(QByteArrayView(line.raw).sliced(line.valueStart));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v;
}

bool isBlankLine(const Line& line)
{
    return trimBlanks(QByteArrayView(line.raw)).isEmpty();
}

// A line break in a name or value would start a new line, key or section of the file; each one
// (CRLF, CR or LF) becomes a single space.
QString flattenLineBreaks(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += u' ';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Whether a name needs any change below; most names need none and are then not copied.
bool needsCleaning(const QString& name, char16_t separator)
{
    if (name.isEmpty())
        return false;
    if (isBlank(name.front()) || isBlank(name.back()))
        return true;
    for (const QChar c : name) {
        if (c == u'\r' || c == u'\n' || c == separator)
            return true;
    }
    return false;
}

// A section name ends at its first ']', so such a character would cut the name short; it is stored
// as '_', and a read of the same name looks for the same text.
QString normalizeSection(const QString& section)
{
    if (!needsCleaning(section, u']'))
        return section;
    QString s = flattenLineBreaks(section);
    if (s.contains(u']'))
        s.replace(u']', u'_');
    return trimBlanks(QStringView(s)).toString();
}

// A key name ends at its first '='; a leading '[' would read as a section line and a leading ';' as
// a comment. Those characters are stored as '_'.
QString normalizeKey(const QString& key)
{
    if (!needsCleaning(key, u'=') && !key.startsWith(u'[') && !key.startsWith(u';'))
        return key;
    QString k = flattenLineBreaks(key);
    if (k.contains(u'='))
        k.replace(u'=', u'_');
    k = trimBlanks(QStringView(k)).toString();
    if (!k.isEmpty() && (k.front() == u'[' || k.front() == u';'))
        k[0] = u'_';
    return k;
}

// A read drops blanks at both ends and one pair of enclosing quotes. A string that such a read would
// change is written inside one more pair of double quotes, so that it reads back as it was given.
// Decided on the text without the line breaks at its ends: they would become blanks that a read
// trims, and could hide quotes or blanks at the ends of what the user typed. They are not kept.
QString protectedString(const QString& value)
{
    const auto isLineBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    qsizetype b = 0;
    qsizetype e = value.size();
    while (b < e && isLineBreak(value.at(b)))
        ++b;
    while (e > b && isLineBreak(value.at(e - 1)))
        --e;
    if (b == e)
        return value;
    const QChar first = value.at(b);
    const QChar last = value.at(e - 1);
    const bool enclosed = e - b >= 2 && (first == u'"' || first == u'\'') && last == first;
    if (!enclosed && !isBlank(first) && !isBlank(last))
        return value;
    return u'"' + value.sliced(b, e - b) + u'"';
}

std::optional<int> parseHex(QByteArrayView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const char u : digits) {
        int d = 0;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<quint64>(d);
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Eight hex digits cover the full 32 bits, as in "$FFFFFFFF" for -1.
    return static_cast<int>(static_cast<quint32>(value));
}

// Works on the value's bytes: a number is ASCII in UTF-8 and in Latin-1 alike.
std::optional<int> parseInteger(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // "$" marks hexadecimal, as the Windows profile functions read it; "0x" is read the same way.
    if (text.front() == '$')
        return parseHex(text.sliced(1));
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseHex(text.sliced(2));

    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char u = text[i];
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        if (value > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// A write interrupted by a signal is resumed, a short one continued.
} // namespace

class TIniFile::Impl
{
public:
    Impl(const QString& name)
        : fileName(name)
        , path(ResolvePath(name))
    {
    }
    ~Impl()
    {
        if (m_notify >= 0)
            ::close(m_notify);
        if (m_fileFd >= 0)
            ::close(m_fileFd);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    const Line* find(const QString& section, const QString& ident);
    QStringList sectionNames();
    QString readString(const Line& line) const;
    void writeValue(const QString& section, const QString& ident, const QString& value);
    void flush();
    void startBatch() { ++m_batchDepth; }
    void finishBatch()
    {
        if (m_batchDepth > 0 && --m_batchDepth == 0)
            m_batchLooked = false;
    }

    const QString fileName;
    const QString path;

    /** Why the file could not be read at the last look, or empty. */
    QString readProblem();

    void setKeepUnwritten(bool on) { m_keep = on; }
    void setLastStore()
    {
        m_last = true;
        m_reported = false;
        stopRetry();
    }
    bool pending() const { return m_dirty || !m_journal.empty(); }
    bool lastStore() const { return m_last; }
    QString writeProblem() const { return m_writeProblem; }
    std::function<void(StorePoint, const QString&)> hook;

private:
    struct Identity
    {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        struct timespec mtime{};
        struct timespec ctime{};
        mode_t mode = 0;
        bool operator==(const Identity& o) const
        {
            return exists == o.exists &&
                   (!exists || (dev == o.dev && ino == o.ino && size == o.size && mode == o.mode &&
                                mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
                                ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec));
        }
    };
    static Identity identityOf(const struct stat& st);
    Identity currentIdentity() const;

    // A write the program made since the last store, put on top again when the file is read anew.
    struct Pending
    {
        QString section;
        QString key;
        QByteArray bytes;
    };

    enum class Stored
    {
        Done,
        Busy,     // the file kept changing during the store: put off
        Withheld, // the file has not been readable since the first look: never written over
    };
    Stored store(bool force);
    bool resolveTarget();
    void keepFile(int fd);
    void retryLater();
    void stopRetry();
    void ensureLoaded();
    void readDocument();
    void refresh();
    void apply(const QString& section, const QString& key, const QByteArray& bytes);
    void compactJournal();
    void parse(const QByteArray& bytes);
    Section& sectionFor(const QString& name);
    [[noreturn]] void refuse(const QString& reason);
    [[noreturn]] void refuseErrno(int error) { refuse(QString::fromLocal8Bit(::strerror(error))); }
    void checkWritable();
    bool checkModeBits(struct stat* file);
    int createBeside(QByteArray* tempPath, const struct stat* old) const;
    void removeStaleTemporaries();
    bool watchFolder();
    void pollWatch();
    void lookAtWatch();
    QByteArray serialize() const;

    bool m_loaded = false;
    // The file exists but could not be read: replacing it would lose what it holds.
    bool m_unreadable = false;
    bool m_dirty = false;
    bool m_probed = false;
    bool m_swept = false; // left-overs of a crash looked for
    bool m_verified = false; // the last full check passed and the watch has reported nothing since
    int m_notify = -1;
    int m_watch = -1;
    bool m_noWatch = false; // inotify is not to be had: check at every write
    bool m_writableStale = false; // the watch reported something since the last write check
    bool m_contentStale = false;  // ... since the last look for a change of the file
    int m_batchDepth = 0;
    bool m_batchLooked = false; // the watch has been read in the current batch
    Identity m_known;             // the file as last read or written
    QString m_readError;
    std::vector<Pending> m_journal;
    size_t m_compactAt = 4096;
    bool m_bom = false;
    LineEnd m_style = LineEnd::Lf;
    int m_fileFd = -1; // the file as last read or written, to see an edit that reaches it late
    bool m_keep = false; // SetKeepUnwritten
    bool m_last = false; // SetLastStore
    bool m_reported = false; // the present failure has been raised once
    bool m_neverRead = true; // no look so far found the file readable (or absent)
    QString m_writeProblem;
    std::unique_ptr<QTimer> m_retry;
    QByteArray m_target; // where the bytes go: the file a symbolic link points to, else the path
    QByteArray m_folder;
    QByteArray m_text; // the file as read, which the lines read from it point into
    std::vector<Line> m_preamble; // lines before the first section
    std::vector<Section> m_sections;
    QHash<Name, qsizetype> m_sectionIndex; // the first of duplicates
};

void TIniFile::Impl::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    resolveTarget();
    // Watched before the file is read, so that a change made after the read is seen.
    watchFolder();
    readDocument();
}

// The file a symbolic link at the path leads to (following a chain of them), else the path; a link
// put in place while the program runs (a dotfiles folder) is followed from then on, and kept.
// Returns whether the target changed.
bool TIniFile::Impl::resolveTarget()
{
    QByteArray target = QFile::encodeName(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.constData(), buffer, sizeof buffer);
        if (n <= 0 || size_t(n) >= sizeof buffer)
            break;
        QByteArray next(buffer, n);
        if (!next.startsWith('/')) {
            const qsizetype slash = target.lastIndexOf('/');
            next = (slash < 0 ? QByteArray() : target.left(slash + 1)) + next;
        }
        target = next;
    }
    // The canonical form where it exists, as the folder's watch and the messages show it.
    if (char* real = ::realpath(target.constData(), nullptr)) {
        target = QByteArray(real);
        ::free(real);
    }
    if (target == m_target)
        return false;
    const bool first = m_target.isEmpty();
    m_target = target;
    const qsizetype slash = m_target.lastIndexOf('/');
    m_folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : m_target.left(slash);
    if (!first) {
        // Another file, perhaps in another folder: watched, checked and looked at afresh.
        if (m_watch >= 0)
            ::inotify_rm_watch(m_notify, m_watch);
        m_watch = -1;
        watchFolder();
        m_probed = false;
        m_verified = false;
        m_swept = false;
        m_contentStale = true;
    }
    return true;
}

void TIniFile::Impl::keepFile(int fd)
{
    if (m_fileFd >= 0)
        ::close(m_fileFd);
    m_fileFd = fd;
}

TIniFile::Impl::Identity TIniFile::Impl::identityOf(const struct stat& st)
{
    Identity id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    id.mode = st.st_mode;
    return id;
}

TIniFile::Impl::Identity TIniFile::Impl::currentIdentity() const
{
    struct stat st{};
    return ::stat(m_target.constData(), &st) == 0 ? identityOf(st) : Identity{};
}

// Reads the file into a fresh document; what cannot be read leaves an empty one and the reason.
void TIniFile::Impl::readDocument()
{
    m_preamble.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_bom = false;
    m_style = LineEnd::Lf;
    m_dirty = false;
    m_unreadable = false;
    m_readError.clear();
    m_known = Identity{};
    const auto fail = [this](const QString& reason) {
        m_unreadable = true;
        m_readError = reason;
    };

    // O_NONBLOCK: a FIFO put in the file's place must not hang the program.
    const int fd = ::open(m_target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        keepFile(-1);
        if (error != ENOENT && error != ENOTDIR)
            fail(QString::fromLocal8Bit(::strerror(error)));
        else
            m_neverRead = false;
        // A file there that may not be read is read again only once it changes.
        m_known = currentIdentity();
        return;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fail(S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file"));
        m_known = identityOf(st);
        ::close(fd);
        keepFile(-1);
        return;
    }
    m_known = identityOf(st);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QString::fromLocal8Bit(::strerror(errno)));
            break;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    if (m_unreadable) {
        ::close(fd);
        keepFile(-1);
        return;
    }
    keepFile(fd);
    m_neverRead = false;
    m_text = bytes;
    parse(m_text);
}

// The file may have been edited while the program runs: when it changed since it was last read or
// written, it is read anew and the program's writes since the last store go on top of it. With the
// folder's watch, a look costs one read of the watch that finds nothing; without it, a stat.
void TIniFile::Impl::refresh()
{
    if (!m_loaded) {
        ensureLoaded();
        return;
    }
    if (m_watch >= 0) {
        lookAtWatch();
        if (m_watch >= 0 && !m_contentStale)
            return;
    } else {
        watchFolder();
    }
    m_contentStale = false;
    resolveTarget();
    if (currentIdentity() == m_known)
        return;
    readDocument();
    for (const Pending& write : m_journal)
        apply(write.section, write.key, write.bytes);
}

QString TIniFile::Impl::readProblem()
{
    refresh();
    return m_readError;
}

void TIniFile::Impl::parse(const QByteArray& bytes)
{
    qsizetype pos = 0;
    const qsizetype size = bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        pos = 3;
    }
    bool styleKnown = false;
    Section* current = nullptr; // points into m_sections, so is taken afresh after each push_back
    const char* const data = bytes.constData();
    while (pos < size) {
        // A line ends at LF, CR LF or a CR alone.
        qsizetype end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        Line line;
        qsizetype next = end;
        if (end == size) {
            line.end = LineEnd::None;
        } else if (data[end] == '\n') {
            line.end = LineEnd::Lf;
            next = end + 1;
        } else if (end + 1 < size && data[end + 1] == '\n') {
            line.end = LineEnd::CrLf;
            next = end + 2;
        } else {
            line.end = LineEnd::Cr;
            next = end + 1;
        }
        // New lines end as the file's first LF or CR LF; as a CR only in a file with no LF at all,
        // since a stray CR in binary junk says nothing about the file's kind.
        if (!styleKnown && (line.end == LineEnd::Lf || line.end == LineEnd::CrLf)) {
            m_style = line.end;
            styleKnown = true;
        } else if (!styleKnown && line.end == LineEnd::Cr) {
            m_style = LineEnd::Cr;
        }
        // No copy per line: the text stays in memory as read, and a line written later gets
        // bytes of its own.
        line.raw = QByteArray::fromRawData(data + pos, end - pos);
        pos = next;

        const QByteArrayView view(line.raw);
        const QByteArrayView text = trimBlanks(view);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            if (close > 0) {
                line.latin1 = !view.isValidUtf8();
                const Name name{decode(trimBlanks(text.sliced(1, close - 1)), line.latin1)};
                m_sections.push_back(Section{std::move(line), name.text, {}, {}, -1});
                current = &m_sections.back();
                if (!m_sectionIndex.contains(name))
                    m_sectionIndex.insert(name, static_cast<qsizetype>(m_sections.size() - 1));
                continue;
            }
        }
        const qsizetype eq = text.startsWith(';') ? -1 : view.indexOf('=');
        if (current && eq >= 0) {
            line.isKey = true;
            line.latin1 = !view.isValidUtf8();
            line.valueStart = static_cast<qint32>(eq + 1);
            const QString name = decode(trimBlanks(view.first(eq)), line.latin1);
            const size_t hash = qHash(Name{name}, 0);
            const auto index = static_cast<qsizetype>(current->body.size());
            current->lastKey = index;
            current->body.push_back(std::move(line));
            if (!current->keys.find(name, hash, current->body))
                current->keys.insert(hash, index);
        } else if (current) {
            current->body.push_back(std::move(line));
        } else {
            m_preamble.push_back(std::move(line));
        }
    }
    // Loaded once and then mostly read: no spare capacity, which would be a third of the document.
    m_preamble.shrink_to_fit();
    for (Section& section : m_sections) {
        section.body.shrink_to_fit();
        section.keys.shrink();
    }
    m_sections.shrink_to_fit();
}

const Line* TIniFile::Impl::find(const QString& section, const QString& ident)
{
    refresh();
    const auto s = m_sectionIndex.constFind(Name{normalizeSection(section)});
    if (s == m_sectionIndex.cend())
        return nullptr;
    const Section& sec = m_sections[static_cast<size_t>(*s)];
    const QString name = normalizeKey(ident);
    const auto k = sec.keys.find(name, qHash(Name{name}, 0), sec.body);
    if (!k)
        return nullptr;
    return &sec.body[static_cast<size_t>(*k)];
}

QStringList TIniFile::Impl::sectionNames()
{
    refresh();
    QStringList names;
    names.reserve(m_sectionIndex.size());
    for (qsizetype i = 0; i < qsizetype(m_sections.size()); ++i) {
        const QString& name = m_sections[size_t(i)].name;
        // The first of duplicates only, as a read finds it.
        if (m_sectionIndex.value(Name{name}, -1) == i)
            names << name;
    }
    return names;
}

QString TIniFile::Impl::readString(const Line& line) const
{
    QString value = decode(valueOf(line), line.latin1);
    if (value.size() > MaxStringLength) {
        qsizetype keep = MaxStringLength;
        // Never cut a character in half.
        if (value.at(keep - 1).isHighSurrogate())
            --keep;
        value.truncate(keep);
    }
    return value;
}

void TIniFile::Impl::refuse(const QString& reason)
{
    m_writeProblem = reason;
    if (!m_keep)
        throw EIniFileException(Format(QStringLiteral("Unable to write to %s"), {fileName}));
    // Whoever reads this must be able to find the file and know what to do about it.
    QString where = path;
    if (QFile::encodeName(path) != m_target)
        where += QStringLiteral(" (a link to ") + QFile::decodeName(m_target) + u')';
    QString text = Format(QStringLiteral("Unable to write to %s: %s."), {where, reason});
    if (!m_last)
        text += QStringLiteral("\n\nThe changes are kept and written as soon as the file can be written again.");
    throw EIniFileException(text);
}

// Honours the read-only bits even for a user (root) whom the OS would let write: a file or folder
// without its owner's write bit is read-only, as the Windows read-only attribute is for everyone.
// Returns whether the file exists, its status in *file.
bool TIniFile::Impl::checkModeBits(struct stat* file)
{
    // Replacing a file that cannot be read would lose what it holds.
    if (m_unreadable)
        refuse(m_readError.startsWith(QStringLiteral("it is")) ? m_readError
                                                               : QStringLiteral("it cannot be read: ") + m_readError);
    bool exists = false;
    if (::stat(m_target.constData(), file) == 0) {
        if (S_ISDIR(file->st_mode))
            refuse(QStringLiteral("it is a folder"));
        if (!S_ISREG(file->st_mode))
            refuse(QStringLiteral("it is not a regular file"));
        if (!(file->st_mode & S_IWUSR))
            refuse(QStringLiteral("the file is read-only"));
        exists = true;
    } else if (errno != ENOENT) {
        refuseErrno(errno);
    }
    struct stat st{};
    if (::stat(m_folder.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            refuseErrno(ENOTDIR);
        if (!(st.st_mode & S_IWUSR))
            refuse(QStringLiteral("its folder is read-only"));
    } else if (errno != ENOENT) {
        refuseErrno(errno);
    } else if (!QDir().mkpath(QFile::decodeName(m_folder))) {
        refuse(QStringLiteral("its folder cannot be made"));
    }
    return exists;
}

// The new content is written to ".<name>.tmp-<pid>-<random>" and renamed over the file. The pid
// and a lock held while the file is written tell a later store whether a left-over is a crash's.
// A name too long to leave room for the rest is shortened, with a hash of the whole name in place
// of its end, so that any name the folder takes can be written.
QByteArray temporaryPrefix(const QByteArray& folder, const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray name = slash < 0 ? target : target.sliced(slash + 1);
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    // '.', ".tmp-", a pid of up to ten digits, '-' and 16 hexadecimal digits.
    const qsizetype room = (limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX)) - (1 + 5 + 10 + 1 + 16);
    if (name.size() > room) {
        const QByteArray hash = QCryptographicHash::hash(name, QCryptographicHash::Sha256).toHex().left(8);
        qsizetype keep = std::max<qsizetype>(0, room - 1 - hash.size());
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) // never half a character
            --keep;
        name = name.left(keep) + '~' + hash;
    }
    return "." + name + ".tmp-";
}

// With the old file's owner and mode (0600 for a new file) before a byte is written: the content is
// never open to more people than the old file was, whatever the umask.
int TIniFile::Impl::createBeside(QByteArray* tempPath, const struct stat* old) const
{
    const QByteArray prefix =
        m_folder + "/" + temporaryPrefix(m_folder, m_target) + QByteArray::number(::getpid()) + "-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        *tempPath = prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const int fd = ::open(tempPath->constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Keeps the owner when root rewrites someone's file; where the OS refuses, the file is ours.
        // Before the mode, which a change of owner may clear bits of.
        if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
        }
        if (::fchmod(fd, old ? old->st_mode & 07777 : S_IRUSR | S_IWUSR) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(tempPath->constData());
            errno = error;
            return -1;
        }
        ::flock(fd, LOCK_EX);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Removes what a crash left: files of our own temporary pattern that nobody holds locked, whose
// writer is no longer running (or is this process, which writes none right now). A name of the
// older form, without a pid, goes once it has been left alone for a minute.
void TIniFile::Impl::removeStaleTemporaries()
{
    const QByteArray prefix = temporaryPrefix(m_folder, m_target);
    DIR* dir = ::opendir(m_folder.constData());
    if (!dir)
        return;
    const auto isHex = [](QByteArrayView v) {
        return !v.isEmpty() && std::all_of(v.begin(), v.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        });
    };
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix))
            continue;
        const QByteArrayView rest = name.sliced(prefix.size());
        const qsizetype dash = rest.indexOf('-');
        std::optional<pid_t> writer;
        if (dash > 0) {
            const QByteArrayView pid = rest.first(dash);
            if (pid.size() > 9 || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                !isHex(rest.sliced(dash + 1)))
                continue;
            writer = static_cast<pid_t>(pid.toInt());
        } else if (!isHex(rest)) {
            continue;
        }
        const QByteArray path = m_folder + "/" + name.toByteArray();
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st{};
        bool remove = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (remove && writer)
            remove = *writer == ::getpid() || (::kill(*writer, 0) != 0 && errno == ESRCH);
        else if (remove)
            remove = st.st_mtime + 60 <= ::time(nullptr);
        // Unlinked while the lock is held, so no store can start writing it meanwhile.
        if (remove)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

// Returns whether the folder was already watched.
bool TIniFile::Impl::watchFolder()
{
    if (m_noWatch)
        return false;
    if (m_notify < 0) {
        m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_notify < 0) {
            m_noWatch = true;
            return false;
        }
    }
    if (m_watch >= 0)
        return true;
    // Attribute changes of the folder and of every file in it, a file being written, and the file
    // being made, removed or replaced.
    m_watch = ::inotify_add_watch(m_notify, m_folder.constData(),
                                  IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                      IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    return false;
}

// Reads what the watch has reported: anything (or the loss of the watch itself) calls for a new
// write check and a new look at the file.
void TIniFile::Impl::pollWatch()
{
    alignas(struct inotify_event) char buffer[4096];
    bool changed = false;
    bool lost = false;
    for (;;) {
        const ssize_t n = ::read(m_notify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        if (n <= 0) {
            lost = true;
            break;
        }
        changed = true;
        for (ssize_t at = 0; at + ssize_t(sizeof(struct inotify_event)) <= n;) {
            struct inotify_event event;
            memcpy(&event, buffer + at, sizeof event);
            // The folder itself went away or was moved: the watch no longer stands for the path.
            if (event.wd == m_watch && (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)))
                lost = true;
            at += ssize_t(sizeof event) + ssize_t(event.len);
        }
    }
    if (lost && m_watch >= 0) {
        ::inotify_rm_watch(m_notify, m_watch);
        m_watch = -1;
    }
    if (changed || lost) {
        m_writableStale = true;
        m_contentStale = true;
    }
}

// A read of the watch is a system call: inside a batch, only the first operation makes it.
void TIniFile::Impl::lookAtWatch()
{
    if (m_batchDepth > 0 && m_batchLooked)
        return;
    pollWatch();
    m_batchLooked = m_batchDepth > 0;
}

void TIniFile::Impl::checkWritable()
{
    if (m_watch >= 0) {
        lookAtWatch();
        if (m_verified && !m_writableStale && m_watch >= 0)
            return;
    }
    m_writableStale = false;
    m_verified = false;
    // The watch is set before the checks, so that a change during them shows at the next write.
    const bool watched = watchFolder();
    struct stat file{};
    const bool fileExists = checkModeBits(&file);
    if (!m_probed) {
        if (fileExists && ::access(m_target.constData(), W_OK) != 0)
            refuseErrno(errno);
        QByteArray temp;
        const int fd = createBeside(&temp, nullptr);
        if (fd < 0)
            refuseErrno(errno);
        ::close(fd);
        ::unlink(temp.constData());
        m_probed = true;
    }
    // The check may have made the folder, which only now can be watched.
    watchFolder();
    m_verified = watched;
}

Section& TIniFile::Impl::sectionFor(const QString& name)
{
    const Name key{name};
    const auto it = m_sectionIndex.constFind(key);
    if (it != m_sectionIndex.cend())
        return m_sections[static_cast<size_t>(*it)];

    std::vector<Line>& tail = m_sections.empty() ? m_preamble : m_sections.back().body;
    const Line* last = !tail.empty() ? &tail.back() : m_sections.empty() ? nullptr : &m_sections.back().header;
    // One blank line between sections.
    if (last && !isBlankLine(*last))
        tail.push_back(Line{QByteArray(), m_style, false, false, 0});
    Section section;
    section.name = name;
    section.header.raw = '[' + name.toUtf8() + ']';
    section.header.end = m_style;
    m_sections.push_back(std::move(section));
    m_sectionIndex.insert(key, static_cast<qsizetype>(m_sections.size() - 1));
    return m_sections.back();
}

void TIniFile::Impl::writeValue(const QString& section, const QString& ident, const QString& value)
{
    ensureLoaded();
    // Kept writes are never refused: the store says what it could not do.
    if (!m_keep)
        checkWritable();

    Pending write{normalizeSection(section), normalizeKey(ident), flattenLineBreaks(value).toUtf8()};
    apply(write.section, write.key, write.bytes);
    m_journal.push_back(std::move(write));
    // Stores that keep failing (a full disk) must not make the journal grow with every store.
    if (m_journal.size() >= m_compactAt) {
        compactJournal();
        m_compactAt = std::max<size_t>(4096, 2 * m_journal.size());
    }
}

// Keeps one write per key, the last one, at the place of the first: replayed, it gives the same
// document, new keys in the order they were first made.
void TIniFile::Impl::compactJournal()
{
    QHash<Name, size_t> at;
    std::vector<Pending> kept;
    kept.reserve(m_journal.size());
    for (Pending& write : m_journal) {
        const Name name{write.section + QChar(u'\x01') + write.key};
        const auto it = at.constFind(name);
        if (it == at.cend()) {
            at.insert(name, kept.size());
            kept.push_back(std::move(write));
        } else {
            kept[*it].bytes = std::move(write.bytes);
        }
    }
    m_journal.swap(kept);
}

void TIniFile::Impl::apply(const QString& sectionName, const QString& key, const QByteArray& bytes)
{
    Section& sec = sectionFor(sectionName);
    const size_t hash = qHash(Name{key}, 0);
    const auto it = sec.keys.find(key, hash, sec.body);
    if (it) {
        Line& line = sec.body[static_cast<size_t>(*it)];
        if (QByteArrayView(line.raw).sliced(line.valueStart) == bytes)
            return;
        // The key keeps its spelling and spacing; the line becomes UTF-8 as a whole.
        QByteArray prefix = line.raw.first(line.valueStart);
        if (line.latin1)
            prefix = QString::fromLatin1(prefix).toUtf8();
        line.raw = prefix + bytes;
        line.valueStart = static_cast<qint32>(prefix.size());
        line.latin1 = false;
    } else {
        Line line;
        line.raw = key.toUtf8();
        line.valueStart = static_cast<qint32>(line.raw.size() + 1);
        line.raw += '=';
        line.raw += bytes;
        line.end = m_style;
        line.isKey = true;
        // A new key follows the section's last key, or, in a section without keys, comes before
        // its trailing blank lines.
        qsizetype at = sec.lastKey + 1;
        if (sec.lastKey < 0) {
            at = static_cast<qsizetype>(sec.body.size());
            while (at > 0 && isBlankLine(sec.body[static_cast<size_t>(at - 1)]))
                --at;
        }
        sec.body.insert(sec.body.begin() + at, std::move(line));
        sec.keys.insert(hash, at);
        sec.lastKey = at;
    }
    m_dirty = true;
}

QByteArray TIniFile::Impl::serialize() const
{
    const Line* last = nullptr;
    qsizetype size = 3;
    auto measure = [&](const Line& line) {
        size += line.raw.size() + 2;
        last = &line;
    };
    for (const Line& line : m_preamble)
        measure(line);
    for (const Section& sec : m_sections) {
        measure(sec.header);
        for (const Line& line : sec.body)
            measure(line);
    }

    QByteArray out;
    out.reserve(size);
    if (m_bom)
        out += "\xEF\xBB\xBF";
    auto put = [&](const Line& line) {
        out += line.raw;
        LineEnd end = line.end;
        if (end == LineEnd::None && &line != last)
            end = m_style;
        if (end == LineEnd::CrLf)
            out += "\r\n";
        else if (end == LineEnd::Lf)
            out += '\n';
        else if (end == LineEnd::Cr)
            out += '\r';
    };
    for (const Line& line : m_preamble)
        put(line);
    for (const Section& sec : m_sections) {
        put(sec.header);
        for (const Line& line : sec.body)
            put(line);
    }
    return out;
}

void TIniFile::Impl::flush()
{
    if (!pending())
        return;
    Stored result = Stored::Done;
    try {
        // Without kept writes a store never waits: after its tries it writes, as it always did.
        result = store(!m_keep || m_last);
    } catch (const EIniFileException&) {
        if (!m_keep)
            throw;
        retryLater();
        // Said once; a store that still fails after that keeps quiet (the last store says it anew).
        if (m_reported)
            return;
        m_reported = true;
        throw;
    }
    if (result == Stored::Done) {
        m_reported = false;
        m_writeProblem.clear();
        stopRetry();
    } else {
        retryLater();
    }
}

void TIniFile::Impl::retryLater()
{
    if (m_last || !QCoreApplication::instance())
        return;
    if (!m_retry) {
        m_retry = std::make_unique<QTimer>();
        m_retry->setInterval(RetryMs);
        m_retry->callOnTimeout([this] {
            try {
                flush();
            } catch (...) { // said already
            }
        });
    }
    if (!m_retry->isActive())
        m_retry->start();
}

void TIniFile::Impl::stopRetry()
{
    if (m_retry)
        m_retry->stop();
}

TIniFile::Impl::Stored TIniFile::Impl::store(bool force)
{
    // Written on top of the file as it is now, with whatever was added to it by hand meanwhile,
    // also during a batch: the batch spares the looks of single keys, never the one before a store.
    m_batchLooked = false;
    if (m_loaded && resolveTarget())
        m_contentStale = true;
    refresh();
    if (!m_dirty) {
        m_journal.clear();
        return Stored::Done;
    }
    if (m_keep && m_unreadable && m_neverRead)
        return Stored::Withheld;
    const auto call = [this](StorePoint point, const QByteArray& temp) {
        if (hook)
            hook(point, QFile::decodeName(temp));
    };
    // The file as it was read, taken again; a hand edit shows in its size or its time.
    const auto readAgain = [this] {
        readDocument();
        for (const Pending& write : m_journal)
            apply(write.section, write.key, write.bytes);
    };
    const auto sameContent = [](const struct stat& st, const Identity& known) {
        return known.exists && st.st_size == known.size && st.st_mtim.tv_sec == known.mtime.tv_sec &&
               st.st_mtim.tv_nsec == known.mtime.tv_nsec;
    };
    constexpr int MaxTries = 8;
    for (int attempt = 1;; ++attempt) {
        const bool lastTry = attempt >= MaxTries;
        struct stat old{};
        const bool hadOld = checkModeBits(&old);
        if (!m_swept) {
            removeStaleTemporaries();
            m_swept = true;
        }
        const QByteArray data = serialize();
        QByteArray temp;
        const int fd = createBeside(&temp, hadOld ? &old : nullptr);
        if (fd < 0)
            refuseErrno(errno);
        call(StorePoint::TemporaryCreated, temp);
        bool ok = vcl::WriteDurably(fd, data);
        const auto fail = [&] {
            const int error = errno;
            ::close(fd);
            ::unlink(temp.constData());
            refuseErrno(error);
        };
        if (!ok)
            fail();
        call(StorePoint::BeforeRename, temp);
        // The last look before the rename: an edit saved since the file was read would be lost.
        if (!(currentIdentity() == m_known)) {
            if (!lastTry || !force) {
                ::close(fd);
                ::unlink(temp.constData());
                if (lastTry)
                    return Stored::Busy;
                readAgain();
                if (!m_dirty) { // the edit holds the program's values already
                    m_journal.clear();
                    return Stored::Done;
                }
                continue;
            }
        }
        struct stat written{};
        ok = ::fstat(fd, &written) == 0 && vcl::RenameDurably(temp, m_target);
        if (!ok)
            fail();
        call(StorePoint::AfterRename, temp);
        // An editor that had the old file open may have written into it after the last look.
        struct stat oldNow{};
        const bool lateEdit = m_fileFd >= 0 && ::fstat(m_fileFd, &oldNow) == 0 && !sameContent(oldNow, m_known);
        // The new file's status after the rename, which changes it; unless an edit came in already.
        struct stat now{};
        const Identity before = identityOf(written);
        m_known = ::fstat(fd, &now) == 0 && sameContent(now, before) ? identityOf(now) : before;
        const int oldFd = m_fileFd;
        m_fileFd = -1;
        keepFile(fd);
        if (lateEdit && !lastTry) {
            // Taken from the old file itself, which no name leads to any more.
            QByteArray bytes;
            char buffer[65536];
            off_t at = 0;
            for (;;) {
                const ssize_t n = ::pread(oldFd, buffer, sizeof buffer, at);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                bytes.append(buffer, n);
                at += n;
            }
            ::close(oldFd);
            const Identity known = m_known;
            m_preamble.clear();
            m_sections.clear();
            m_sectionIndex.clear();
            m_bom = false;
            m_style = LineEnd::Lf;
            m_text = bytes;
            parse(m_text);
            m_dirty = false;
            for (const Pending& write : m_journal)
                apply(write.section, write.key, write.bytes);
            m_known = known; // the file there now is the one just written
            m_dirty = true;
            continue;
        }
        if (oldFd >= 0)
            ::close(oldFd);
        m_dirty = false;
        m_probed = false;
        m_journal.clear();
        return Stored::Done;
    }
}

TIniFile::TIniFile(const QString& fileName)
    : d(std::make_unique<Impl>(fileName))
{
}

TIniFile::~TIniFile()
{
    try {
        if (!d->lastStore())
            d->setLastStore();
        d->flush();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("Unable to write to %s", qUtf8Printable(d->fileName));
    }
}

QString TIniFile::FileName() const
{
    return d->fileName;
}

QString TIniFile::Path() const
{
    return d->path;
}

QString TIniFile::ResolvePath(const QString& fileName)
{
    if (fileName.contains(u'/'))
        return fileName;
    // The per-user config folder stands for the Windows directory.
    QString folder = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (!folder.startsWith(u'/'))
        folder = QDir::homePath() + QStringLiteral("/.config");
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + fileName;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue)
{
    const Line* line = d->find(section, ident);
    return line ? d->readString(*line) : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    d->writeValue(section, ident, protectedString(value));
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue)
{
    const Line* line = d->find(section, ident);
    if (!line)
        return defaultValue;
    const QByteArrayView value = valueOf(*line);
    return parseInteger(value.first(std::min(value.size(), MaxStringLength))).value_or(defaultValue);
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    d->writeValue(section, ident, QString::number(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue)
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    d->writeValue(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TIniFile::ReadProblem()
{
    return d->readProblem();
}

QStringList TIniFile::ReadSections()
{
    return d->sectionNames();
}

void TIniFile::StartBatch()
{
    d->startBatch();
}

void TIniFile::FinishBatch()
{
    d->finishBatch();
}

void TIniFile::UpdateFile()
{
    d->flush();
}

void TIniFile::SetKeepUnwritten(bool on)
{
    d->setKeepUnwritten(on);
}

void TIniFile::SetLastStore()
{
    d->setLastStore();
}

bool TIniFile::Pending() const
{
    return d->pending();
}

QString TIniFile::WriteProblem() const
{
    return d->writeProblem();
}

void TIniFile::SetStoreHook(std::function<void(StorePoint, const QString&)> hook)
{
    d->hook = std::move(hook);
}

} // namespace vcl
