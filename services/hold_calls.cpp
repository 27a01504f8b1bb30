// SPDX-License-Identifier: MIT
#include "HoldSources.h"
#include "SharedLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include <dirent.h>
#include <sys/inotify.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
/** libpulse's functions this source calls. It is opened when the source first watches: linked, it
 *  and the codecs it brings (sndfile, FLAC, vorbis, opus, mpg123, lame) are loaded and relocated at
 *  every start though the hold is off by default. */
#define TOVRA_PULSE_FUNCTIONS(X)                                                                                   \
    X(pa_context_connect)                                                                                          \
    X(pa_context_disconnect)                                                                                       \
    X(pa_context_errno)                                                                                            \
    X(pa_context_get_source_info_list)                                                                             \
    X(pa_context_get_source_output_info_list)                                                                      \
    X(pa_context_get_state)                                                                                        \
    X(pa_context_new)                                                                                              \
    X(pa_context_set_state_callback)                                                                               \
    X(pa_context_set_subscribe_callback)                                                                           \
    X(pa_context_subscribe)                                                                                        \
    X(pa_context_unref)                                                                                            \
    X(pa_operation_unref)                                                                                          \
    X(pa_proplist_gets)                                                                                            \
    X(pa_strerror)                                                                                                 \
    X(pa_threaded_mainloop_free)                                                                                   \
    X(pa_threaded_mainloop_get_api)                                                                                \
    X(pa_threaded_mainloop_lock)                                                                                   \
    X(pa_threaded_mainloop_new)                                                                                    \
    X(pa_threaded_mainloop_start)                                                                                  \
    X(pa_threaded_mainloop_stop)                                                                                   \
    X(pa_threaded_mainloop_unlock)
TOVRA_LIBRARY_TABLE(Pulse, TOVRA_PULSE_FUNCTIONS);

/** Whether a process other than this one holds a file open whose path starts with `prefix`. Only
 *  the user's own processes can be read, which are the ones that matter. */
bool OpenedByAnother(const QString& prefix)
{
    const QByteArray wanted = QFile::encodeName(prefix);
    const pid_t own = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* process = ::readdir(proc)) {
        if (found)
            break;
        char* end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == own)
            continue;
        const std::string fds = std::string("/proc/") + process->d_name + "/fd";
        DIR* dir = ::opendir(fds.c_str());
        if (!dir)
            continue; // another user's
        while (dirent* fd = ::readdir(dir)) {
            if (fd->d_name[0] == '.')
                continue;
            char target[256];
            const ssize_t n = ::readlinkat(::dirfd(dir), fd->d_name, target, sizeof target);
            if (n >= wanted.size() && std::memcmp(target, wanted.constData(), wanted.size()) == 0) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
    }
    ::closedir(proc);
    return found;
}

/** Another program recording from a microphone (a capture stream of the sound server, not one of
 *  a monitor: existence only, no audio is read) or holding a camera open. The sound server tells
 *  its changes by subscription events, the kernel each open and close of a camera (inotify); who
 *  holds one is then read from /proc. Where the cameras cannot be watched they are looked at every
 *  few seconds instead, only while this source is watched. */
class CallHoldSource final : public QObject, public HoldSource
{
public:
    CallHoldSource(QString cameraPrefix, int cameraPollMs, const char* pulseLibrary)
        : m_cameraPrefix(std::move(cameraPrefix))
        , m_pulseLibrary(pulseLibrary)
    {
        m_cameraPoll.setInterval(cameraPollMs);
        QObject::connect(&m_cameraPoll, &QTimer::timeout, this, [this] { setCamera(OpenedByAnother(m_cameraPrefix)); });
        // An open or a close of a camera is looked into once, however many come together.
        m_cameraLook.setSingleShot(true);
        m_cameraLook.setInterval(200);
        QObject::connect(&m_cameraLook, &QTimer::timeout, this, [this] { setCamera(OpenedByAnother(m_cameraPrefix)); });
    }
    ~CallHoldSource() override
    {
        stopPulse();
        stopCameraEvents();
    }

    void watch(bool on, const QStringList&) override
    {
        if (!on) {
            m_cameraPoll.stop();
            m_cameraLook.stop();
            stopCameraEvents();
            stopPulse();
            m_microphone = m_camera = false;
            return;
        }
        if (!m_cameraPoll.isActive() && !m_cameraEvents) {
            m_camera = OpenedByAnother(m_cameraPrefix);
            // The kernel tells each open and close of a camera it may watch; where it cannot, look.
            if (!startCameraEvents())
                m_cameraPoll.start();
        }
        if (!m_loop && !m_pulseFailed)
            startPulse();
    }

    QString reason() const override { return m_microphone || m_camera ? QStringLiteral(QT_TRANSLATE_NOOP("HoldSource", "in a call")) : QString(); }

private:
    /** inotify watches on each camera for opens and closes, and on its folder for new cameras. */
    bool startCameraEvents()
    {
        const QFileInfo prefix(m_cameraPrefix);
        const QByteArray folder = QFile::encodeName(prefix.absolutePath());
        const QString stem = prefix.fileName();
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0)
            return false;
        bool ok = ::inotify_add_watch(m_inotify, folder.constData(), IN_CREATE | IN_ONLYDIR) >= 0;
        const QStringList cameras = QDir(prefix.absolutePath()).entryList({stem + u'*'}, QDir::System | QDir::Files);
        for (const QString& camera : cameras)
            ok = ok && ::inotify_add_watch(m_inotify, QFile::encodeName(prefix.absolutePath() + u'/' + camera).constData(),
                                           IN_OPEN | IN_CLOSE) >= 0;
        if (!ok) {
            stopCameraEvents();
            return false;
        }
        m_cameraEvents = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        QObject::connect(m_cameraEvents, &QSocketNotifier::activated, this, [this, stem] {
            alignas(inotify_event) char buffer[4096];
            bool camera = false;
            ssize_t n;
            while ((n = ::read(m_inotify, buffer, sizeof buffer)) > 0) {
                for (char* at = buffer; at < buffer + n;) {
                    const auto* event = reinterpret_cast<const inotify_event*>(at);
                    // A new file in the folder: a camera plugged in, to be watched too.
                    if (event->mask & IN_CREATE) {
                        if (event->len && QFile::decodeName(event->name).startsWith(stem)) {
                            const QString path = QFileInfo(m_cameraPrefix).absolutePath() + u'/' + QFile::decodeName(event->name);
                            ::inotify_add_watch(m_inotify, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
                            camera = true;
                        }
                    } else {
                        camera = true;
                    }
                    at += sizeof(inotify_event) + event->len;
                }
            }
            if (camera)
                m_cameraLook.start();
        });
        return true;
    }

    void stopCameraEvents()
    {
        delete m_cameraEvents;
        m_cameraEvents = nullptr;
        if (m_inotify >= 0)
            ::close(m_inotify);
        m_inotify = -1;
    }

    // ---- the sound server's thread ----
    static void onState(pa_context* context, void* self)
    {
        auto* source = static_cast<CallHoldSource*>(self);
        switch (source->m_pa->pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            source->m_pa->pa_context_set_subscribe_callback(context, onEvent, self);
            source->m_pa->pa_operation_unref(source->m_pa->pa_context_subscribe(
                context, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SOURCE),
                nullptr, nullptr));
            source->refresh(context);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            source->post([source, error = QString::fromUtf8(
                                      source->m_pa->pa_strerror(source->m_pa->pa_context_errno(context)))] {
                source->pulseFailed(error);
            });
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context* context, pa_subscription_event_type_t, std::uint32_t, void* self)
    {
        static_cast<CallHoldSource*>(self)->refresh(context);
    }

    /** Reads the sources (to know the monitors) and then the capture streams. */
    void refresh(pa_context* context)
    {
        m_monitors.clear();
        m_pa->pa_operation_unref(m_pa->pa_context_get_source_info_list(
            context,
            [](pa_context* c, const pa_source_info* info, int eol, void* self) {
                auto* source = static_cast<CallHoldSource*>(self);
                if (eol > 0) {
                    source->m_pa->pa_operation_unref(
                        source->m_pa->pa_context_get_source_output_info_list(c, onOutput, self));
                    return;
                }
                if (info && info->monitor_of_sink != PA_INVALID_INDEX)
                    source->m_monitors.insert(info->index);
            },
            this));
    }

    static void onOutput(pa_context*, const pa_source_output_info* info, int eol, void* self)
    {
        auto* source = static_cast<CallHoldSource*>(self);
        if (eol) {
            const bool recording = source->m_recording > 0;
            // Each list counts afresh: events that come close together ask for several.
            source->m_recording = 0;
            source->post([source, recording] { source->setMicrophone(recording); });
            return;
        }
        if (!info || source->m_monitors.count(info->source))
            return;
        const char* pid = source->m_pa->pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        if (pid && QByteArray(pid).toLongLong() == ::getpid())
            return;
        ++source->m_recording;
    }

    /** Runs `f` on the thread of the source's owner, if the source is still watching then. */
    template<class F> void post(F f)
    {
        const std::uint64_t round = m_round;
        QMetaObject::invokeMethod(
            this,
            [this, round, f] {
                if (round == m_round && m_loop)
                    f();
            },
            Qt::QueuedConnection);
    }

    // ---- the owner's thread ----
    void startPulse()
    {
        QString problem;
        m_pa = LoadLibraryTable<Pulse>(m_pulseLibrary, &problem);
        if (!m_pa) {
            pulseFailed(problem);
            return;
        }
        m_loop = m_pa->pa_threaded_mainloop_new();
        if (!m_loop) {
            pulseFailed(QStringLiteral("no main loop"));
            return;
        }
        m_context = m_pa->pa_context_new(m_pa->pa_threaded_mainloop_get_api(m_loop), "Tovra Alarm");
        m_pa->pa_context_set_state_callback(m_context, onState, this);
        if (m_pa->pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            || m_pa->pa_threaded_mainloop_start(m_loop) < 0) {
            pulseFailed(QString::fromUtf8(m_pa->pa_strerror(m_pa->pa_context_errno(m_context))));
            return;
        }
    }

    void stopPulse()
    {
        ++m_round;
        if (!m_loop)
            return;
        m_pa->pa_threaded_mainloop_lock(m_loop);
        if (m_context) {
            m_pa->pa_context_set_state_callback(m_context, nullptr, nullptr);
            m_pa->pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
            m_pa->pa_context_disconnect(m_context);
            m_pa->pa_context_unref(m_context);
            m_context = nullptr;
        }
        m_pa->pa_threaded_mainloop_unlock(m_loop);
        m_pa->pa_threaded_mainloop_stop(m_loop);
        m_pa->pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }

    void pulseFailed(const QString& error)
    {
        stopPulse();
        m_pulseFailed = true;
        qWarning("Tovra Alarm: the sound server cannot be asked about recordings (%s); a call is told by the camera "
                 "alone",
                 qUtf8Printable(error));
        setMicrophone(false);
    }

    void setMicrophone(bool on) { set(m_microphone, on); }
    void setCamera(bool on) { set(m_camera, on); }
    void set(bool& flag, bool value)
    {
        const QString before = reason();
        flag = value;
        if (reason() != before && onChanged)
            onChanged();
    }

    QString m_cameraPrefix;
    const char* m_pulseLibrary;
    const Pulse* m_pa = nullptr; // set before the sound server's thread starts
    QTimer m_cameraPoll;
    QTimer m_cameraLook;
    QSocketNotifier* m_cameraEvents = nullptr;
    int m_inotify = -1;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<std::uint64_t> m_round{0}; // what a stopped connection posted is dropped
    std::set<std::uint32_t> m_monitors; // the sound server's thread only
    int m_recording = 0;                // the sound server's thread only
    bool m_pulseFailed = false;
    bool m_microphone = false;
    bool m_camera = false;
};

} // namespace

std::unique_ptr<HoldSource> MakeCallHoldSource(const QString& cameraPrefix, int cameraPollMs, const char* pulseLibrary)
{
    return std::make_unique<CallHoldSource>(cameraPrefix, cameraPollMs, pulseLibrary);
}
