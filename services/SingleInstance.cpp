// SPDX-License-Identifier: MIT
#include "SingleInstance.h"

#include "platform/Forms.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

namespace
{

const QByteArray ActivateMessage = QByteArrayLiteral("activate\n");

// The same file reached through a link in its folder's path is the same file: the folder is taken
// by its canonical path where it exists. The file itself may not exist yet.
QString identityOf(const QString& preferencesPath)
{
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(preferencesPath)));
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

} // namespace

SingleInstance::SingleInstance(const QString& preferencesPath, const QString& runtimeFolder)
{
    QString folder = runtimeFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // A hash keeps the socket's path short (a local socket's path is limited to about 100 bytes).
    const QByteArray hash =
        QCryptographicHash::hash(identityOf(preferencesPath).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString base = folder + QStringLiteral("/tovra-alarm-") + QString::fromLatin1(hash);
    m_lockPath = base + QStringLiteral(".lock");
    m_socketPath = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience)
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for the whole run: only a holder that no longer runs makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // No lock can be made here (no runtime folder, no permission): run unguarded rather than
            // not at all.
            m_problem = QStringLiteral("cannot make the lock file %1").arg(m_lockPath);
            m_lock.reset();
            return Claim::First;
        }
        if (askHolder()) {
            m_lock.reset();
            return Claim::Forwarded;
        }
        if (deadline.hasExpired()) {
            m_lock.reset();
            return Claim::NoAnswer;
        }
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a run that crashed: the lock says that nobody listens on it any more.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        m_problem = QStringLiteral("cannot listen on %1: %2").arg(m_socketPath, m_server->errorString());
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto read = [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                socket->disconnectFromServer();
                if (line == ActivateMessage && onActivate)
                    vcl::RunGuarded(onActivate);
            };
            connect(socket, &QLocalSocket::readyRead, socket, read);
            read();
        }
    });
    return true;
}

void SingleInstance::stopListening()
{
    m_server.reset();
}

bool SingleInstance::askHolder()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(ActivateMessage);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}
