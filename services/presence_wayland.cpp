// SPDX-License-Identifier: MIT
#include "PresenceBackends.h"
#include "SharedLibrary.h"
#include "WaylandIdle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <climits>
#include <string>

#ifndef TOVRA_MODULE_DIR_FROM_BIN
// Relative to the program's folder: from /usr/bin it leads to /usr/lib/tovra-alarm. The build can
// define another.
#define TOVRA_MODULE_DIR_FROM_BIN "../lib/tovra-alarm"
#endif

namespace
{

// A function called through m_wl has to be listed here.
#define TOVRA_WAYLAND_IDLE_FUNCTIONS(X)                                                                            \
    X(tovra_wayland_idle_connect)                                                                                  \
    X(tovra_wayland_idle_disconnect)                                                                               \
    X(tovra_wayland_idle_fd)                                                                                       \
    X(tovra_wayland_idle_watch)                                                                                    \
    X(tovra_wayland_idle_unwatch)                                                                                  \
    X(tovra_wayland_idle_dispatch)
TOVRA_LIBRARY_TABLE(WaylandIdle, TOVRA_WAYLAND_IDLE_FUNCTIONS);

constexpr const char* ModuleName = "tovra-alarm-wayland-idle.so";

std::string& moduleOverride()
{
    static std::string path;
    return path;
}

/** Beside the program where it runs from its build folder, else in the program's module folder. */
std::string modulePath()
{
    // A path set by hand is taken as it is, without a look at the file.
    if (!moduleOverride().empty())
        return moduleOverride();
    const QString folder = QCoreApplication::applicationDirPath();
    // Without a QCoreApplication there is no program folder; probe() takes the empty path as no
    // module.
    if (folder.isEmpty())
        return {};
    const QString beside = folder + u'/' + QLatin1String(ModuleName);
    if (QFileInfo(beside).isFile())
        return QFile::encodeName(beside).toStdString();
    return QFile::encodeName(folder + QStringLiteral("/" TOVRA_MODULE_DIR_FROM_BIN "/") + QLatin1String(ModuleName))
        .toStdString();
}

/** The compositor's ext-idle-notify-v1 on a Wayland connection of this source's own, so that it
 *  reads the compositor even while Qt draws on XWayland. The compositor honours idle inhibitors
 *  itself and sends "idled" and "resumed". */
class ExtIdlePresenceSource final : public PresenceBackendBase
{
public:
    // A std::string cannot be built from a null pointer, hence the test.
    explicit ExtIdlePresenceSource(const char* display)
        : m_displayName(display ? display : "")
    {
    }

    ~ExtIdlePresenceSource() override
    {
        // The notifier goes first, while the connection it listens to is still there. A set m_idle
        // implies a loaded m_wl.
        delete m_notifier;
        if (m_idle)
            m_wl->tovra_wayland_idle_disconnect(m_idle);
    }

    QString name() const override { return QStringLiteral("the compositor's idle notification"); }

protected:
    bool probe() override
    {
        // Tried once; a failure is remembered as well, since m_ok is then still false.
        if (m_probed)
            return m_ok;
        m_probed = true;
        // Worked out at the first probe in the process and kept, so UseWaylandIdleModule() has to
        // be called before that.
        static const std::string module = modulePath();
        if (!module.empty())
            m_wl = LoadLibraryTable<WaylandIdle>(module.c_str());
        if (!m_wl)
            return false;
        m_idle = m_wl->tovra_wayland_idle_connect(m_displayName.c_str());
        if (!m_idle)
            return false;
        m_notifier = new QSocketNotifier(m_wl->tovra_wayland_idle_fd(m_idle), QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            if (m_wl->tovra_wayland_idle_dispatch(m_idle) < 0)
                lost();
        });
        m_ok = true;
        return true;
    }

    // Both start() and stop() use m_wl and m_idle unchecked, so probe() must have returned true
    // before.
    void start(std::int64_t awayAfterMs) override
    {
        // Capped, since a plain cast would wrap: 5000000000 ms becomes 4294967295, about 49.7
        // days, and not 705032704.
        const auto timeout = static_cast<std::uint32_t>(std::min<std::int64_t>(awayAfterMs, UINT_MAX));
        // told() casts this pointer back from void*, so it must be passed as this very type.
        if (m_wl->tovra_wayland_idle_watch(m_idle, timeout, &told, this) < 0)
            lost();
    }

    void stop() override
    {
        if (m_wl->tovra_wayland_idle_unwatch(m_idle) < 0)
            lost();
    }

private:
    static void told(void* data, int idle)
    {
        auto* self = static_cast<ExtIdlePresenceSource*>(data);
        if (idle)
            self->wentAway();
        else
            self->cameBack();
    }

    void lost()
    {
        // A closed connection keeps its socket readable, and the notifier would fire without end.
        // It is not deleted here, because this may be running inside its own signal.
        if (m_notifier)
            m_notifier->setEnabled(false);
        failed();
    }

    std::string m_displayName;
    const WaylandIdle* m_wl = nullptr;
    TovraWaylandIdle* m_idle = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    bool m_probed = false;
    bool m_ok = false;
};

} // namespace

std::unique_ptr<PresenceSource> MakeExtIdlePresenceSource(const char* display)
{
    return std::make_unique<ExtIdlePresenceSource>(display);
}

void UseWaylandIdleModule(const std::string& path)
{
    // An empty path means the usual search, beside the program and then in its module folder.
    moduleOverride() = path;
}
