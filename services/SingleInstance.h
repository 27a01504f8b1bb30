// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace control
{
struct Request;
}

/** One program per preferences file: the first start holds a lock and listens on a Unix-domain
 *  socket, both named after the file's absolute path; a later start with the same file asks it to
 *  come forward, waits for its answer, and ends. A lock left by a program that no longer runs does
 *  not count. Only the same user's programs are heard. The lock and the socket live only in a
 *  folder that this user owns and nobody else may write: the runtime folder, else a 0700 folder of
 *  the user's own (in the temporary folder, else in the cache folder); never in a folder that
 *  someone else made. */
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim
    {
        First, // this program holds the file; go on starting
        Forwarded, // another program holds it and has been asked to come forward
        NoAnswer, // another program holds it but does not answer (holderPid() names it)
    };

    /** `runtimeFolder`: where the lock and the socket live, if it is safe (see above); empty for
     *  the user's runtime folder or its stand-ins. */
    explicit SingleInstance(const QString& preferencesPath, const QString& runtimeFolder = QString());
    ~SingleInstance() override;

    /** Takes the lock, or asks its holder to come forward. While the holder is still starting (it
     *  holds the lock but does not listen yet) the call tries again for up to `patience`. */
    Claim claim(std::chrono::milliseconds patience = std::chrono::seconds(5));

    /** Stops answering later starts, which then wait for the lock: for the program's last moments,
     *  when a start that it answered would find nothing running. */
    void stopListening();

    /** Run in the first program, from its event loop, each time a later start asks. */
    std::function<void()> onActivate;

    /** What the running program answers to a command line's request, and whether the connection
     *  then stays open for publish(). */
    struct ControlAnswer
    {
        QByteArray line;
        bool follow = false;
    };
    /** Run in the first program, from its event loop, for each well-formed request of a command
     *  line (ControlProtocol.h); malformed, unknown and too long ones are answered without it. */
    std::function<ControlAnswer(const control::Request&)> onRequest;
    /** Sends `line` to every command line that follows. */
    void publish(const QByteArray& line);

    enum class Asked
    {
        Answered,
        NoProgram, // nothing listens for this preferences file
        NoAnswer, // something listens but did not answer within the patience
    };
    /** A command line's side: sends `request` to the running program without taking the lock, and
     *  hands each answer line to `onLine` until it returns false or the program closes. */
    Asked ask(const QByteArray& request, const std::function<bool(const QByteArray& line)>& onLine,
              std::chrono::milliseconds patience = std::chrono::seconds(5));
    /** The longest answer line taken. */
    static constexpr qsizetype MaxAnswerLine = 64 * 1024;

    QString lockPath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }
    /** Why the guard could not be set up, when claim() gave First without holding the lock. */
    QString problem() const { return m_problem; }
    /** The process that holds the lock, after a claim that found one; 0 when unknown. */
    qint64 holderPid() const { return m_holderPid; }

    /** The folder where a user's lock and socket may go: `folder` if this user owns it and nobody
     *  else may write it (made, with mode 0700, when `make` and it is missing), else empty. */
    static QString SafeFolder(const QString& folder, bool make);

private:
    class Listener;

    bool listen();
    bool askHolder();
    /** A connected socket to the holder, or -1. */
    int connectHolder();

    QString m_lockPath;
    QString m_socketPath;
    QString m_problem;
    qint64 m_holderPid = 0;
    int m_lockFd = -1;
    std::unique_ptr<Listener> m_server;
};
