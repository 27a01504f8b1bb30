// SPDX-License-Identifier: MIT
#include "TrayIcon.h"

#include "platform/Forms.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace
{
class SystemTrayIcon final : public TrayIcon
{
public:
    /** `trayRuns`: whether a tray was there as the program started. */
    explicit SystemTrayIcon(bool trayRuns)
        : m_trayRuns(trayRuns)
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason reason) {
            // A double click also starts with a Trigger: one toggle, not two.
            if (reason == QSystemTrayIcon::Trigger && onActivate)
                vcl::RunGuarded(onActivate);
            // A tray that came after the icon was shown finds no menu yet: the first right click
            // makes it and opens it where Qt would have; later ones find it set.
            if (reason == QSystemTrayIcon::Context && !m_icon.contextMenu() && m_menuSource)
                vcl::RunGuarded([this] {
                    if (QMenu* menu = giveMenu())
                        menu->popup(QCursor::pos());
                });
        });
    }

    ~SystemTrayIcon() override
    {
        m_icon.setContextMenu(nullptr);
    }

    void show(const TrayLook& look) override
    {
        // Only what changed is sent on: each change is a message to the tray host.
        if (look.icon.cacheKey() != m_look.icon.cacheKey())
            m_icon.setIcon(look.icon);
        if (look.toolTip != m_look.toolTip)
            m_icon.setToolTip(look.toolTip);
        m_look = look;
        if (!m_icon.isVisible()) {
            // A tray that reads the menu over D-Bus is told it as the icon comes; where no tray
            // runs, nobody can open one, and none is made.
            if (!m_icon.contextMenu() && m_menuSource && m_trayRuns)
                giveMenu();
            m_icon.show();
        }
    }

    void hide() override { m_icon.hide(); }

    void setMenuSource(std::function<QMenu*()> source) override
    {
        m_menuSource = std::move(source);
        m_icon.setContextMenu(nullptr);
        if (m_icon.isVisible() && m_menuSource && m_trayRuns)
            giveMenu();
    }

private:
    QMenu* giveMenu()
    {
        QMenu* menu = m_menuSource();
        m_icon.setContextMenu(menu);
        return menu;
    }

    QSystemTrayIcon m_icon;
    const bool m_trayRuns;
    std::function<QMenu*()> m_menuSource;
    TrayLook m_look;
};
} // namespace

std::unique_ptr<TrayIcon> MakeTrayIcon()
{
    const bool trayRuns = QSystemTrayIcon::isSystemTrayAvailable();
    if (trayRuns || QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<SystemTrayIcon>(trayRuns);
    return std::make_unique<NullTrayIcon>();
}
