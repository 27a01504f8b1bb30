// SPDX-License-Identifier: MIT
#include "History.h"

#include "platform/DateTime.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Keeps a log of reminder events as text, one line each with four fields separated by tabs: time,
// event name, alarm and detail. HistoryFile::append adds a line under a lock shared between
// programs, first dropping entries older than 365 days and any half-written end. ReadHistory and
// PrintHistoryCsv read without that lock and pass over lines that are damaged or lack their
// newline; CountBreaksByDay sums up what ReadHistory returned. HistoryLine and ParseHistoryLine
// are each other's inverse, so a change to the format has to be made in both.
constexpr std::int64_t YearMs = 365LL * 24 * 60 * 60 * 1000;

// Leaves no raw tab or line break in a field, which is what lets the reader split on them. Working
// byte by byte is sound in UTF-8, where the bytes of a multi-byte character never equal an ASCII
// one.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped. A backslash at the very end, or before a letter that escaped does not write,
// makes the whole field invalid.
std::optional<QString> unescaped(QByteArrayView field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// within: say "hi" becomes "say ""hi""".
QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Reads errno as it is now, so call it before anything else that may change it.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

// Puts a "T" at index 10, between the date and the time; ParseHistoryLine turns it back into a
// space before MomentFromText sees it.
QString IsoMoment(std::int64_t utcMs)
{
    QString text = vcl::MomentToText(utcMs);
    text[10] = u'T';
    return text;
}

QByteArray HistoryLine(const ReminderEvent& event)
{
    return IsoMoment(event.utcMs).toUtf8() + '\t' + ReminderEventName(event.kind).toUtf8() + '\t' + escaped(event.alarm)
           + '\t' + escaped(event.detail) + '\n';
}

std::optional<ReminderEvent> ParseHistoryLine(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    // Tabs inside the texts were escaped, so a whole line has exactly three and splits into four
    // fields.
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() != 4)
        return std::nullopt;
    QString time = QString::fromUtf8(fields[0]);
    // Only the full form with its offset: a moment without one could be either of two.
    if (time.size() != 25 || time[10] != u'T')
        return std::nullopt;
    time[10] = u' ';
    const std::optional<std::int64_t> utcMs = vcl::MomentFromText(time);
    const std::optional<ReminderEventKind> kind = ReminderEventFromName(QString::fromUtf8(fields[1]));
    const std::optional<QString> alarm = unescaped(fields[2]);
    const std::optional<QString> detail = unescaped(fields[3]);
    if (!utcMs || !kind || !alarm || !detail)
        return std::nullopt;
    return ReminderEvent{*kind, *utcMs, *alarm, *detail};
}

HistoryFile::HistoryFile(QString path)
    : m_path(std::move(path))
{
}

// An XDG_STATE_HOME that is unset or not an absolute path is passed over for ~/.local/state.
QString HistoryFile::DefaultPath()
{
    QString state = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    if (!state.startsWith(u'/'))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/tovra-alarm/history");
}

// Speaks once per run of failures: append clears m_reported after a line is written, so a later
// failure is told again.
void HistoryFile::report(const QString& problem)
{
    if (m_reported)
        return;
    m_reported = true;
    const QString text = QStringLiteral("the history cannot be kept in %1: %2").arg(m_path, problem);
    if (onProblem)
        onProblem(text);
    else
        std::fprintf(stderr, "tovra-alarm: %s\n", qUtf8Printable(text));
}

// Gives a descriptor that holds the lock until it is closed, or -1. The lock sits on a separate
// file because dropOld replaces the history by renaming: a lock on the history itself would stay
// with the old file while others opened the new one.
int HistoryFile::lock(int operation) const
{
    const QByteArray path = QFile::encodeName(m_path + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    // A signal can interrupt the wait for the lock, which is then simply taken up again.
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// Failures are reported and not thrown, so an event that cannot be written does not disturb the
// reminder.
void HistoryFile::append(const ReminderEvent& event)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        report(QStringLiteral("its folder cannot be made"));
        return;
    }
    const std::int64_t day = vcl::WholeMs(vcl::Now()) / vcl::MSecsPerDay;
    // The day is noted before the attempt, so old entries are looked for at most once per local
    // day even if that fails.
    if (m_droppedOnDay != day) {
        m_droppedOnDay = day;
        // Has to come before the lock below: dropOld takes the same lock through its own
        // descriptor, and flock would make this program wait for itself.
        dropOld(vcl::LocalToUtcMs(vcl::Now()));
    }
    const QByteArray line = HistoryLine(event);
    // One writer at a time, every program of the user's: events are rare, and the end of the file
    // must be looked at and written without another append in between.
    const int locked = lock(LOCK_EX);
    // Opened only once the lock is sought, since a dropOld in another program may have just put a
    // new file under this name.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    bool written = false;
    if (fd >= 0) {
        // A writer killed in the middle of a long line leaves part of it (the kernel may stop a write
        // between two pages): that part goes, so that no damaged line stands between whole ones.
        dropTornEnd(fd);
        // The whole line in one call: with O_APPEND it lands at the end in one piece.
        ssize_t n;
        do
            n = ::write(fd, line.constData(), size_t(line.size()));
        while (n < 0 && errno == EINTR);
        written = n == line.size();
        // A short write sets no errno of its own, so one is supplied for the report. The part that
        // was written is cut off by the next append.
        if (!written && n >= 0)
            errno = ENOSPC;
    }
    // Taken before the closes, which may change errno.
    const QString problem = errnoText();
    if (fd >= 0)
        ::close(fd);
    if (locked >= 0)
        ::close(locked);
    if (written)
        m_reported = false;
    else
        report(problem);
}

// Cuts the file back to its last newline; an empty file or one ending in a newline is left alone.
// The lock matters here, because a line that another program is still writing would look torn.
void HistoryFile::dropTornEnd(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || st.st_size == 0)
        return;
    char last = 0;
    if (::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n')
        return;
    // Back to just after the last line's end, a block at a time.
    off_t end = st.st_size;
    char block[4096];
    while (end > 0) {
        // With 5000 bytes, the first block covers 904 to 4999. A newline at index 96 of it cuts
        // the file to 904 + 96 + 1 = 1001 bytes, newline included.
        const off_t from = end > off_t(sizeof block) ? end - off_t(sizeof block) : 0;
        const ssize_t n = ::pread(fd, block, size_t(end - from), from);
        if (n <= 0)
            return;
        for (ssize_t i = n - 1; i >= 0; --i)
            if (block[i] == '\n') {
                if (::ftruncate(fd, from + i + 1) != 0)
                    return;
                return;
            }
        end = from;
    }
    // No newline anywhere: the file holds nothing but one torn line, so it is emptied.
    if (::ftruncate(fd, 0) != 0)
        return;
}

// Rewrites the history without the entries older than YearMs; one exactly that old stays. Gives
// true as well when there is no file or nothing to drop, and on a failure the old content remains
// in place.
bool HistoryFile::dropOld(std::int64_t nowUtcMs)
{
    // Held from the read to the rename, or a line appended in between would be lost with the old
    // file.
    const int locked = lock(LOCK_EX);
    const auto unlock = [locked] {
        if (locked >= 0)
            ::close(locked);
    };
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        unlock();
        return !file.exists();
    }
    const QByteArray all = file.readAll();
    file.close();
    QByteArray kept;
    bool dropped = false;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf('\n', start);
        // The end lies just past the newline, or at the end of the data for a last line without
        // one.
        end = end < 0 ? all.size() : end + 1;
        const QByteArrayView line(all.constData() + start, end - start);
        const std::optional<ReminderEvent> event = ParseHistoryLine(line);
        // Lines that cannot be parsed are kept, because their age is unknown.
        if (event && event->utcMs < nowUtcMs - YearMs)
            dropped = true;
        else
            kept += line;
        start = end;
    }
    // Usually nothing is old enough, and then the file is not rewritten.
    if (!dropped) {
        unlock();
        return true;
    }
    // A new file beside it, made durable, then renamed over it: a crash leaves one or the other.
    const QByteArray target = QFile::encodeName(m_path);
    // The process id keeps two programs from writing to the same temporary file.
    const QByteArray temp = target + ".tmp-" + QByteArray::number(qint64(::getpid()));
    bool ok = false;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ok = vcl::WriteDurably(fd, kept);
        ::close(fd);
        // The rename is skipped unless the new content reached the disk; otherwise an incomplete
        // file could replace a good one.
        ok = ok && vcl::RenameDurably(temp, target);
        if (!ok)
            ::unlink(temp.constData());
    }
    unlock();
    return ok;
}

// A missing file is an empty history, not an error; none is returned only when an existing file
// cannot be opened, with the reason in error. Both pointers may be null.
std::optional<std::vector<ReminderEvent>> ReadHistory(const QString& path, int* damaged, QString* error)
{
    std::vector<ReminderEvent> events;
    if (damaged)
        *damaged = 0;
    QFile file(path);
    if (!file.exists())
        return events;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const std::optional<ReminderEvent> event = ParseHistoryLine(line);
        // A line without its newline is one being written, or torn.
        if (!event || !line.endsWith('\n')) {
            if (damaged)
                ++*damaged;
            continue;
        }
        events.push_back(*event);
    }
    return events;
}

// Gives one entry per day, oldest first and ending with today, including days without events; zero
// or fewer days give an empty list. Events are assigned by their local day, not the UTC one.
std::vector<BreakDay> CountBreaksByDay(const std::vector<ReminderEvent>& events, int days, vcl::TDateTime today)
{
    std::vector<BreakDay> counts;
    if (days <= 0)
        return counts;
    const double last = vcl::DateOf(today);
    // For 7 days ending on day 45000, first is 44994.
    const double first = last - (days - 1);
    for (int i = 0; i < days; ++i)
        counts.push_back(BreakDay{first + i});
    for (const ReminderEvent& event : events) {
        const double day = vcl::DateOf(vcl::UtcMsToLocal(event.utcMs));
        // Also keeps the index below in range: with those numbers, day 44996 goes to index 2 and
        // day 45000 to index 6, the last.
        if (day < first || day > last)
            continue;
        BreakDay& count = counts[std::size_t(day - first)];
        switch (event.kind) {
        case ReminderEventKind::Ok:
        // Being away at the time counts as a break taken.
        case ReminderEventKind::SkippedAway:
            ++count.taken;
            break;
        case ReminderEventKind::Postponed:
            ++count.postponed;
            break;
        case ReminderEventKind::AutoDismissed:
            ++count.skipped;
            break;
        default:
            break;
        }
    }
    return counts;
}

// Rows go to out and complaints to err, so the output stays plain CSV. A missing file gives just
// the heading and 0, an unreadable one 1; damaged lines do not change the result.
int PrintHistoryCsv(const QString& path, std::FILE* out, std::FILE* err)
{
    std::fputs("time,event,alarm,detail\n", out);
    QFile file(path);
    if (!file.exists())
        return 0;
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(err, "tovra-alarm: the history %s cannot be read: %s\n", qUtf8Printable(path),
                     qUtf8Printable(file.errorString()));
        return 1;
    }
    int number = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Counts damaged lines too, so the number in a complaint is the line's place in the file.
        ++number;
        const std::optional<ReminderEvent> event = ParseHistoryLine(line);
        if (!event || !line.endsWith('\n')) {
            std::fprintf(err, "tovra-alarm: %s:%d: a damaged line, skipped\n", qUtf8Printable(path), number);
            continue;
        }
        const QString row = csvField(IsoMoment(event->utcMs)) + u',' + ReminderEventName(event->kind) + u','
                            + csvField(event->alarm) + u',' + csvField(event->detail) + u'\n';
        std::fputs(qUtf8Printable(row), out);
    }
    return 0;
}
