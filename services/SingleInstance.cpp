// SPDX-License-Identifier: MIT
#include "SingleInstance.h"

#include "platform/Forms.h"
#include "services/ControlProtocol.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <exception>
#include <cstring>
#include <list>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

const QByteArray ActivateMessage = QByteArrayLiteral("activate\n");
// The running program's answer: a program that has frozen accepts the connection (the kernel does)
// but never answers.
const QByteArray AnswerMessage = QByteArrayLiteral("ok\n");
// A request is one short line; a peer that sends more without ending it is not a start of ours.
constexpr qsizetype MaxLine = control::MaxRequestLine;
static_assert(MaxLine > 9, "activate must fit");

// The same file reached through a link in its folder's path is the same file: the folder is taken
// by its canonical path where it exists. The file itself may not exist yet.
QString identityOf(const QString& preferencesPath)
{
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(preferencesPath)));
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    return true;
}

// The socket is a way into the running program: only the same user's programs may use it.
bool sameUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

// Waits for `events` on `fd` until `deadline`; false on a timeout or an error.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int timeout = deadline.isForever() ? -1 : static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
        const int ready = ::poll(&entry, 1, timeout);
        if (ready > 0)
            return (entry.revents & events) != 0;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

/** The listening socket and the starts connected to it, all non-blocking and watched by the event
 *  loop, so a peer that stays silent never holds the program up. */
class SingleInstance::Listener
{
public:
    Listener(SingleInstance& owner, int fd, QString path)
        : m_owner(owner)
        , m_fd(fd)
        , m_path(std::move(path))
        , m_notifier(fd, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_owner, [this] { acceptAll(); });
    }

    ~Listener()
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_path).constData());
        while (!m_peers.empty())
            drop(m_peers.begin());
    }

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    struct Peer
    {
        int fd;
        QSocketNotifier* notifier;
        QByteArray line;
        bool following = false;
    };

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return; // EAGAIN: none left; anything else (out of descriptors): the next one may fare better
            }
            if (!sameUser(fd)) {
                ::close(fd);
                continue;
            }
            // Parented to the guard itself, so a notifier whose deletion is still pending goes with it.
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &m_owner);
            const auto peer = m_peers.insert(m_peers.end(), Peer{fd, notifier, {}});
            QObject::connect(notifier, &QSocketNotifier::activated, &m_owner, [this, peer] { read(peer); });
        }
    }

    void read(std::list<Peer>::iterator peer)
    {
        char buffer[MaxLine];
        for (;;) {
            const ssize_t n = ::recv(peer->fd, buffer, static_cast<size_t>(MaxLine - peer->line.size()), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0) { // the peer left, or its connection failed, before a whole line
                drop(peer);
                return;
            }
            if (peer->following)
                continue; // a follower has nothing more to say; only its leaving counts
            peer->line.append(buffer, n);
            const qsizetype end = peer->line.indexOf('\n');
            if (end >= 0 || peer->line.size() >= MaxLine) {
                const QByteArray line = peer->line.left(end >= 0 ? end + 1 : peer->line.size());
                const bool activate = line == ActivateMessage;
                if (!activate) {
                    answer(peer, line, end >= 0);
                    return;
                }
                // The socket is new and empty: a line this short goes at once or not at all.
                [[maybe_unused]] const ssize_t sent =
                    ::send(peer->fd, AnswerMessage.constData(), size_t(AnswerMessage.size()), MSG_NOSIGNAL);
                drop(peer);
                // Last: what it runs may stop the listening, and this object with it.
                if (m_owner.onActivate)
                    vcl::RunGuarded(m_owner.onActivate);
                return;
            }
        }
    }

public:
    void publish(const QByteArray& line)
    {
        for (auto peer = m_peers.begin(); peer != m_peers.end();) {
            const auto next = std::next(peer);
            // A follower that does not read keeps its buffer full: it is let go rather than sent
            // half a line.
            if (peer->following && !sendWhole(peer->fd, line))
                drop(peer);
            peer = next;
        }
    }

private:
    static bool sendWhole(int fd, const QByteArray& line)
    {
        for (;;) {
            const ssize_t n = ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            return n == line.size();
        }
    }

    void answer(std::list<Peer>::iterator peer, const QByteArray& line, bool whole)
    {
        SingleInstance::ControlAnswer answer;
        const auto parsed = whole ? control::ParseRequest(line) : std::variant<control::Request, QString>(
                                                                      QStringLiteral("request too long"));
        if (const QString* error = std::get_if<QString>(&parsed)) {
            answer.line = control::ErrorAnswer(*error);
        } else if (!m_owner.onRequest) {
            answer.line = control::ErrorAnswer(control::StillStarting());
        } else {
            try {
                answer = m_owner.onRequest(std::get<control::Request>(parsed));
            } catch (const std::exception& e) {
                answer = {control::ErrorAnswer(QString::fromLocal8Bit(e.what())), false};
            } catch (...) {
                answer = {control::ErrorAnswer(QStringLiteral("the request failed")), false};
            }
        }
        if (!sendWhole(peer->fd, answer.line) || !answer.follow) {
            // What is left of a long request is read first: a socket closed with unread data
            // resets the connection, and the peer could lose the answer with it.
            char rest[4096];
            for (int i = 0; i < 16 && ::recv(peer->fd, rest, sizeof rest, MSG_DONTWAIT) > 0; ++i) {
            }
            drop(peer);
            return;
        }
        peer->following = true;
        peer->line.clear();
    }

    void drop(std::list<Peer>::iterator peer)
    {
        // Deleted later: this may run from the notifier's own signal.
        peer->notifier->setEnabled(false);
        peer->notifier->deleteLater();
        ::close(peer->fd);
        m_peers.erase(peer);
    }

    SingleInstance& m_owner;
    const int m_fd;
    const QString m_path;
    QSocketNotifier m_notifier;
    std::list<Peer> m_peers;
};

QString SingleInstance::SafeFolder(const QString& folder, bool make)
{
    if (!folder.startsWith(u'/'))
        return {};
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    if (make && ::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {};
    // The folder itself, never a link planted in its place.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st{};
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
                     (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    ::close(fd);
    if (!own)
        return {};
    // Nobody else may move it away and put another in its place: its parent is the user's or
    // root's, and one that others may write is sticky (as /tmp is).
    struct stat parent{};
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray up = slash <= 0 ? QByteArray("/") : path.left(slash);
    if (::stat(up.constData(), &parent) != 0 || (parent.st_uid != ::geteuid() && parent.st_uid != 0) ||
        ((parent.st_mode & (S_IWGRP | S_IWOTH)) && !(parent.st_mode & S_ISVTX)))
        return {};
    return QFile::decodeName(path);
}

namespace
{
// The runtime folder, else a 0700 folder of the user's own: in the temporary folder under the
// name Qt gives it, else in the cache folder. One that someone else made is passed over.
QString guardFolder()
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty()) {
        const QString safe = SingleInstance::SafeFolder(runtime, false);
        if (!safe.isEmpty())
            return safe;
    }
    QString user;
    if (const passwd* entry = ::getpwuid(::geteuid()))
        user = QFile::decodeName(entry->pw_name);
    if (user.isEmpty() || user.contains(u'/'))
        user = QString::number(::geteuid());
    const QString temporary =
        SingleInstance::SafeFolder(QDir::tempPath() + QStringLiteral("/runtime-") + user, true);
    if (!temporary.isEmpty())
        return temporary;
    QString cache = QFile::decodeName(qgetenv("XDG_CACHE_HOME"));
    if (!cache.startsWith(u'/'))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    return SingleInstance::SafeFolder(cache + QStringLiteral("/tovra-alarm"), true);
}
} // namespace

SingleInstance::SingleInstance(const QString& preferencesPath, const QString& runtimeFolder)
{
    const QString folder = runtimeFolder.isEmpty() ? guardFolder() : SafeFolder(runtimeFolder, false);
    if (folder.isEmpty()) {
        m_problem = QStringLiteral("no folder of the user's own for the lock (%1)")
                        .arg(runtimeFolder.isEmpty() ? QStringLiteral("runtime folder") : runtimeFolder);
        return;
    }
    // A hash keeps the socket's path short (a local socket's path is limited to about 100 bytes).
    const QByteArray hash =
        QCryptographicHash::hash(identityOf(preferencesPath).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString base = folder + QStringLiteral("/tovra-alarm-") + QString::fromLatin1(hash);
    m_lockPath = base + QStringLiteral(".lock");
    m_socketPath = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance()
{
    m_server.reset();
    if (m_lockFd >= 0) {
        // Removed while still held: a start that opened the file meanwhile finds, once it has the
        // lock, that the name no longer leads to its file, and takes the lock anew.
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);
    }
}

namespace
{
/** Whether `fd` is still the file named `path`: a holder removes the file at its end. */
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat held{};
    struct stat named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}
} // namespace

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience)
{
    if (m_lockPath.isEmpty())
        return Claim::First; // unguarded: problem() says why
    // A lock the kernel holds for this process: the lock of a program that has died is free again,
    // whatever its file holds, and taking it writes nothing to the disk.
    const QByteArray path = QFile::encodeName(m_lockPath);
    const auto unguarded = [this] {
        // No lock can be had here (no runtime folder, no permission): run unguarded rather than not
        // at all.
        m_problem = QStringLiteral("cannot make the lock file %1: %2")
                        .arg(m_lockPath, QString::fromLocal8Bit(std::strerror(errno)));
        return Claim::First;
    };
    const QDeadlineTimer deadline(patience);
    for (;;) {
        FileDescriptor lock(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
        if (lock.get() < 0)
            return unguarded();
        struct stat st{};
        if (::fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            errno = EPERM;
            return unguarded();
        }
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
            if (!stillNamed(lock.get(), path))
                continue;
            // The holder's process id, for a later start to name when this program does not answer.
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            if (::ftruncate(lock.get(), 0) == 0) {
                [[maybe_unused]] const ssize_t written = ::pwrite(lock.get(), pid.constData(), size_t(pid.size()), 0);
            }
            m_lockFd = lock.release();
            listen();
            return Claim::First;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return unguarded();
        char text[24] = {};
        if (const ssize_t n = ::pread(lock.get(), text, sizeof text - 1, 0); n > 0)
            m_holderPid = QByteArray(text, int(n)).trimmed().toLongLong();
        if (askHolder())
            return Claim::Forwarded;
        if (deadline.hasExpired())
            return Claim::NoAnswer;
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    const auto fail = [this](const char* what) {
        m_problem = QStringLiteral("cannot listen on %1: %2 (%3)")
                        .arg(m_socketPath, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    sockaddr_un address;
    if (!addressOf(m_socketPath, address)) {
        errno = ENAMETOOLONG;
        return fail("the path");
    }
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return fail("socket");
    // A socket left by a run that crashed: the lock says that nobody listens on it any more.
    ::unlink(address.sun_path);
    // Owner-only from the start: Linux gives the socket file the mode of the socket bound to it.
    ::fchmod(fd.get(), S_IRUSR | S_IWUSR);
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail("bind");
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), 16) != 0) {
        const int error = errno;
        ::unlink(address.sun_path);
        errno = error;
        return fail("listen");
    }
    m_server = std::make_unique<Listener>(*this, fd.release(), m_socketPath);
    return true;
}

void SingleInstance::stopListening()
{
    m_server.reset();
}

void SingleInstance::publish(const QByteArray& line)
{
    if (m_server)
        m_server->publish(line);
}

int SingleInstance::connectHolder()
{
    sockaddr_un address;
    if (!addressOf(m_socketPath, address))
        return -1;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return -1;
    // A holder that does not answer within a second is not waited for any longer here.
    const QDeadlineTimer connecting(1000);
    for (;;) {
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && !connecting.hasExpired()) { // its queue of connections is full
            QThread::msleep(10);
            continue;
        }
        if (errno != EINPROGRESS || !waitFor(fd.get(), POLLOUT, connecting))
            return -1;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return -1;
        break;
    }
    if (!sameUser(fd.get()))
        return -1;
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) == 0 && peer.pid > 0)
        m_holderPid = peer.pid;
    return fd.release();
}

namespace
{
bool sendAll(int fd, const QByteArray& data)
{
    const QDeadlineTimer writing(1000);
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, writing))
            continue;
        else
            return false;
    }
    return true;
}
} // namespace

bool SingleInstance::askHolder()
{
    const FileDescriptor fd(connectHolder());
    if (fd.get() < 0 || !sendAll(fd.get(), ActivateMessage))
        return false;
    // Sent is not heard: only the holder's answer says that it runs.
    const QDeadlineTimer answering(1000);
    QByteArray answer;
    while (answer.size() < AnswerMessage.size()) {
        char buffer[8];
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd.get(), POLLIN, answering))
            continue;
        else
            return false;
    }
    return answer.startsWith(AnswerMessage);
}

SingleInstance::Asked SingleInstance::ask(const QByteArray& request, const std::function<bool(const QByteArray&)>& onLine,
                                          std::chrono::milliseconds patience)
{
    if (m_socketPath.isEmpty())
        return Asked::NoProgram;
    const FileDescriptor fd(connectHolder());
    if (fd.get() < 0)
        return Asked::NoProgram;
    if (!sendAll(fd.get(), request))
        return Asked::NoAnswer;
    // The first answer within `patience`; a program that follows may then stay silent for hours.
    QDeadlineTimer answering(patience);
    bool answered = false;
    QByteArray pending;
    for (;;) {
        const qsizetype end = pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = pending.left(end + 1);
            pending.remove(0, end + 1);
            answered = true;
            if (!onLine(line))
                return Asked::Answered;
            continue;
        }
        if (pending.size() > MaxAnswerLine)
            return answered ? Asked::Answered : Asked::NoAnswer;
        char buffer[4096];
        const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            pending.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            if (answered)
                answering = QDeadlineTimer(QDeadlineTimer::Forever);
            if (waitFor(fd.get(), POLLIN, answering))
                continue;
        }
        // The program closed the connection (it ended), or did not answer in time.
        return answered ? Asked::Answered : Asked::NoAnswer;
    }
}
