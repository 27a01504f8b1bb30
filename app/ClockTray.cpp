// SPDX-License-Identifier: MIT
#include "ClockTray.h"

#include "Clock_Form.h"
#include "Pause.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "reminder/Reminder.h"
#include "settings/Settings_Form.h"

#include <QCoreApplication>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace
{
/** Calls back once, just after the watched window's first paint has reached the screen. */
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                vcl::RunGuarded(m_then);
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
};
} // namespace

QString TrayToolTip(const TrayState& state)
{
    const QString name = QStringLiteral("Tovra Alarm");
    if (state.pausedUntil != 0)
        return name + u'\n' + PausedText(state.pausedUntil);
    if (!state.heldReason.isEmpty() && !state.alarmUp)
        return name + u'\n' + HeldText(state.heldReason) + u'\n' + HeadedText(CaptionHeading(2), ClockTimeText(state.nextAlarm));
    if (!state.alarmSet)
        return (state.alarmUp ? AlarmTitlePrefix() + name : name) + u'\n' + QCoreApplication::translate("TMain_Form", "No Alarm Due");
    const QString next = HeadedText(CaptionHeading(2), ClockTimeText(state.nextAlarm));
    // The alarm up is due now: a time left would be the day round to its next occurrence.
    if (state.alarmUp)
        return AlarmTitlePrefix() + name + u'\n' + next;
    // The true time left, unlike the clock window's, which is taken modulo a day: the tray has room
    // for the days of an alarm set for the day after tomorrow.
    const vcl::TDateTime now = vcl::Now();
    const std::int64_t left = vcl::WholeMs(state.nextAlarm) - vcl::WholeMs(now);
    const std::int64_t days = left / vcl::MSecsPerDay;
    QString remaining;
    if (left <= 0)
        remaining = QStringLiteral("0:00");
    else if (days == 0)
        remaining = TimeRemainingText(state.nextAlarm, now);
    else {
        const int dayCount = static_cast<int>(days);
        const QString hours = vcl::FormatDateTime(QStringLiteral("h:nn:ss"),
                                                  static_cast<double>(left % vcl::MSecsPerDay) / vcl::MSecsPerDay);
        remaining = dayCount == 1 ? QCoreApplication::translate("ClockTray", "1 day %1").arg(hours)
                                  : QCoreApplication::translate("ClockTray", "%n days %1", nullptr, dayCount).arg(hours);
    }
    QString tip = name + u'\n' + next + u'\n' + HeadedText(CaptionHeading(3), remaining);
    if (const QString later = NoAlarmBeforeTomorrowText(state.nextAlarm); !later.isEmpty())
        tip += u'\n' + later;
    return tip;
}

ClockTray::ClockTray(TrayIcon& icon, TMain_Form& clock)
    : m_icon(icon)
    , m_clock(clock)
    , m_items(std::make_unique<QObject>())
{
    QObject* owner = m_items.get();
    // The clock window's own commands, in its menu's words.
    SettingsItem = new QAction(QCoreApplication::translate("TMain_Form", "&Settings"), owner);
    ResetItem = new QAction(QCoreApplication::translate("TMain_Form", "&Reset Alarm"), owner);
    AboutItem = new QAction(QCoreApplication::translate("TMain_Form", "&About"), owner);
    HistoryItem = new QAction(QCoreApplication::translate("TMain_Form", "&History"), owner);
    // Shown where the window shows its own.
    HistoryItem->setVisible(m_clock.History1->isVisible());
    vcl::Connect(m_clock.History1, &QAction::visibleChanged, owner,
                 [this] { HistoryItem->setVisible(m_clock.History1->isVisible()); });
    ExitItem = new QAction(QCoreApplication::translate("TMain_Form", "E&xit"), owner);
    vcl::Connect(HistoryItem, &QAction::triggered, owner, [this] { m_clock.History1Click(&m_clock); });
    vcl::Connect(SettingsItem, &QAction::triggered, owner, [this] { m_clock.Settings1Click(&m_clock); });
    vcl::Connect(ResetItem, &QAction::triggered, owner, [this] { m_clock.Reset1Click(&m_clock); });
    vcl::Connect(AboutItem, &QAction::triggered, owner, [this] { m_clock.SpeedButton3Click(&m_clock); });
    // Exit works with a window open, too: that window closes first, after the settings dialog has
    // asked about an unsaved edit.
    vcl::Connect(ExitItem, &QAction::triggered, owner, [this] { m_clock.Exit1Click(&m_clock); });

    if (vcl::Application) {
        const auto follow = [this](vcl::TObject*) { Update(); };
        vcl::Application->OnMinimize = follow;
        vcl::Application->OnRestore = follow;
        vcl::Application->OnTitleChange = follow;
    }
    m_icon.onActivate = [this] { Click(); };
    m_icon.setMenuSource([this] { return Menu(); });
    // The icon comes once the clock window is on the screen, so that making it does not hold the
    // window back at start; a clock window that is not shown brings it at the first tick.
    if (m_clock.isVisible())
        Update();
    else
        m_firstPaint = new AfterFirstPaint(&m_clock, [this] { Update(); });
}

ClockTray::~ClockTray()
{
    delete m_firstPaint;
    if (vcl::Application) {
        vcl::Application->OnMinimize = nullptr;
        vcl::Application->OnRestore = nullptr;
        vcl::Application->OnTitleChange = nullptr;
    }
    m_icon.onActivate = nullptr;
    m_icon.setMenuSource(nullptr);
    m_icon.hide();
}

QMenu* ClockTray::Menu()
{
    if (m_menu)
        return m_menu.get();
    // The clock window's submenus come with their items, which this menu shares.
    m_clock.PauseMenu();
    m_clock.HoldMenu();
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("MN_Tray"));
    m_menu->addAction(SettingsItem);
    // The clock window's own pause items: of the two, the one that applies is shown.
    m_menu->addAction(m_clock.Pause1);
    m_menu->addAction(m_clock.Resume1);
    m_menu->addAction(ResetItem);
    m_menu->addAction(AboutItem);
    // The clock window's own item, so the two menus always agree; shown where the window shows it.
    m_menu->addAction(m_clock.StartAtLogin1);
    // The clock window's hold items too, shown where it shows them.
    m_menu->addAction(m_clock.Hold1);
    m_menu->addAction(m_clock.ShowHeld1);
    // Last before Exit, so that the items above keep their places.
    m_menu->addAction(HistoryItem);
    m_menu->addSeparator();
    m_menu->addAction(ExitItem);
    vcl::Connect(m_menu.get(), &QMenu::aboutToShow, m_menu.get(), [this] {
        enableItems();
        m_clock.UpdateStartAtLogin();
        m_clock.UpdatePauseMenu();
    });
    return m_menu.get();
}

TrayState ClockTray::State() const
{
    TrayState state;
    static_cast<ReminderState&>(state) = m_clock.Model().state();
    if (vcl::Application)
        state.minimized = vcl::Application->IsMinimized();
    return state;
}

void ClockTray::Update()
{
    m_icon.show({QApplication::windowIcon(), TrayToolTip(State())});
}

void ClockTray::Click()
{
    vcl::TApplication* app = vcl::Application;
    if (!app)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (app->IsMinimized()) {
        app->Restore();
        vcl::desktop::SetForegroundWidget(modal ? modal : &m_clock);
    } else if (modal) {
        vcl::desktop::SetForegroundWidget(modal);
    } else {
        app->Minimize();
    }
}

void ClockTray::enableItems()
{
    const bool free = QApplication::activeModalWidget() == nullptr;
    SettingsItem->setEnabled(free);
    ResetItem->setEnabled(free);
    AboutItem->setEnabled(free);
    HistoryItem->setEnabled(free);
}
