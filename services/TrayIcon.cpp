// SPDX-License-Identifier: MIT
#include "TrayIcon.h"

#include "platform/Forms.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace
{
class SystemTrayIcon final : public TrayIcon
{
public:
    SystemTrayIcon()
    {
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason reason) {
            // A double click also starts with a Trigger: one toggle, not two.
            if (reason == QSystemTrayIcon::Trigger && onActivate)
                vcl::RunGuarded(onActivate);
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
        if (!m_icon.isVisible())
            m_icon.show();
    }

    void hide() override { m_icon.hide(); }

    void setMenu(QMenu* menu) override { m_icon.setContextMenu(menu); }

private:
    QSystemTrayIcon m_icon;
    TrayLook m_look;
};
} // namespace

std::unique_ptr<TrayIcon> MakeTrayIcon()
{
    if (QSystemTrayIcon::isSystemTrayAvailable() || QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<SystemTrayIcon>();
    return std::make_unique<NullTrayIcon>();
}
