// SPDX-License-Identifier: MIT
#include "WindowPlaces.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString kPlaceSuffix = QStringLiteral(".place");
const QString kLockSuffix = QStringLiteral(".lock");

bool onTopOf(const QRect& a, const QRect& b)
{
    return std::abs(a.left() - b.left()) < std::max(1, a.width() / 2)
        && std::abs(a.top() - b.top()) < std::max(1, a.height() / 2);
}

/** Whether a program holds the lock at `path` now. */
bool held(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st{};
    bool holder = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            ::flock(fd, LOCK_UN);
        else
            holder = errno == EWOULDBLOCK;
    }
    ::close(fd);
    return holder;
}

std::optional<QRect> readPlace(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> numbers = file.read(128).simplified().split(' ');
    if (numbers.size() != 4)
        return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = numbers[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0 || v[2] > 100000 || v[3] > 100000)
        return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

/** Held while one start reads the places and takes its own. */
class FolderLock
{
public:
    explicit FolderLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder + QStringLiteral("/tovra-alarm.places-guard")).constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR))
    {
        // Held for a moment by each start: a second at most, never a start that hangs.
        const QDeadlineTimer deadline(1000);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && !deadline.hasExpired())
            QThread::msleep(5);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};
} // namespace

QRect FreePlace(const QRect& wanted, const QList<QRect>& taken, const QRect& screen)
{
    const auto free = [&taken](const QRect& place) {
        return std::none_of(taken.begin(), taken.end(), [&place](const QRect& t) { return onTopOf(place, t); });
    };
    if (free(wanted) || wanted.isEmpty())
        return wanted;
    // Rows below, then above, in columns aside: right, then left, ever further.
    constexpr int Reach = 64;
    QList<int> rows;
    for (int row = 1; row <= Reach; ++row)
        rows << row;
    for (int row = 1; row <= Reach; ++row)
        rows << -row;
    for (int column = 0; column <= Reach; ++column) {
        for (const int side : {1, -1}) {
            if (column == 0 && side < 0)
                continue;
            for (const int row : column == 0 ? rows : QList<int>{0} + rows) {
                const QRect place = wanted.translated(side * column * wanted.width(), row * wanted.height());
                if (screen.contains(place) && free(place))
                    return place;
            }
        }
    }
    return wanted;
}

WindowPlaces::WindowPlaces(const QString& lockPath)
{
    if (!lockPath.endsWith(kLockSuffix))
        return;
    m_folder = QFileInfo(lockPath).absolutePath();
    m_placePath = lockPath.chopped(kLockSuffix.size()) + kPlaceSuffix;
}

WindowPlaces::~WindowPlaces()
{
    if (!m_placePath.isEmpty())
        QFile::remove(m_placePath);
}

QList<QRect> WindowPlaces::others() const
{
    QList<QRect> places;
    if (m_folder.isEmpty())
        return places;
    // Names compared by hand: a name filter is a regular expression, and this runs at every start,
    // where the pattern engine would cost half a megabyte of memory for the whole run.
    const QString prefix = QStringLiteral("tovra-alarm-");
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        if (!name.startsWith(prefix) || !name.endsWith(kPlaceSuffix))
            continue;
        const QString path = file.absoluteFilePath();
        if (path == m_placePath || !held(path.chopped(kPlaceSuffix.size()) + kLockSuffix))
            continue;
        if (const std::optional<QRect> place = readPlace(path))
            places << *place;
    }
    return places;
}

void WindowPlaces::publish(const QRect& frame)
{
    if (m_placePath.isEmpty())
        return;
    // Whole or not at all: another start may read it at any moment. Written beside and renamed, but
    // not flushed to the disk: the file means nothing after the session, and a flush can hold the
    // start back by many milliseconds where the runtime folder is on a disk.
    const QString temporary = m_placePath + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray text =
        QStringLiteral("%1 %2 %3 %4\n").arg(frame.left()).arg(frame.top()).arg(frame.width()).arg(frame.height()).toLatin1();
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (!written || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_placePath).constData()) != 0)
        QFile::remove(temporary);
}

QRect WindowPlaces::claim(const QRect& frame, const QRect& screen)
{
    return claim(frame, [&frame] { return frame; }, [&screen] { return screen; });
}

QRect WindowPlaces::claim(const QRect& near, const std::function<QRect()>& frame, const std::function<QRect()>& screen)
{
    if (m_folder.isEmpty())
        return near;
    const FolderLock lock(m_folder);
    const QList<QRect> taken = others();
    const QRect place = taken.isEmpty() ? near : FreePlace(frame(), taken, screen());
    publish(place);
    return place;
}
