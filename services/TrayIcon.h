// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QMenu;

/** What the tray icon shows: worked out from the program's state first, then painted, so that
 *  what it shows can be checked without a tray. */
struct TrayLook
{
    QIcon icon;
    QString toolTip;
};

/** The program's icon in the desktop's tray. */
class TrayIcon
{
public:
    virtual ~TrayIcon() = default;

    /** Shows the icon with `look`, or paints `look` over the one shown. */
    virtual void show(const TrayLook& look) = 0;
    virtual void hide() = 0;
    /** How the menu the icon opens is had (empty for none). The icon asks for it only where a tray
     *  shows the icon: as it is first shown to a tray, or at the first right click on an icon that a
     *  tray took in later; never where no tray runs. The menu stays the caller's and must outlive
     *  its use here; the source is asked again after each new source. */
    virtual void setMenuSource(std::function<QMenu*()> source) = 0;

    /** A left click on the icon, or the desktop's own way of activating it. */
    std::function<void()> onActivate;
};

/** Where the desktop has no tray: told everything, shows nothing. */
class NullTrayIcon final : public TrayIcon
{
public:
    void show(const TrayLook&) override {}
    void hide() override {}
    void setMenuSource(std::function<QMenu*()>) override {}
};

/** The tray of this desktop (a StatusNotifierItem where the desktop has a watcher, an XEmbed icon
 *  otherwise), or the null icon where the platform has none. On X11 the real icon is made even while
 *  no tray runs: a panel started after the program (at login, say) docks it when it comes. */
std::unique_ptr<TrayIcon> MakeTrayIcon();
