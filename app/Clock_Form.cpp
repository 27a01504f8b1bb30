// SPDX-License-Identifier: MIT
#include "Clock_Form.h"

#include "ClockTray.h"
#include "HeadsUp.h"
#include "services/HeadsUpNotice.h"

#include "about/About_Form.h"
#include "History_Form.h"
#include "alarm/TAlarmSettings_Unit.h"
#include "notify/Alarm_Form_Unit.h"
#include "persist/KVIniComponents.h"
#include "persist/KVIniCore.h"
#include "platform/Accessibility.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/IniFiles.h"
#include "platform/Termination.h"
#include "reminder/PreferencesStore.h"
#include "reminder/Reminder.h"
#include "services/AlarmSound.h"
#include "services/Autostart.h"
#include "services/PresenceSource.h"
#include "services/WindowPlaces.h"
#include "settings/Settings_Form.h"

#include <QCoreApplication>
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMoveEvent>
#include <QScreen>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

TMain_Form* Main_Form = nullptr;

namespace
{
QString noAlarmDueText()
{
    return QCoreApplication::translate("TMain_Form", "No Alarm Due");
}
const QString kClockPattern = QStringLiteral("h:nnam/pm");
// How long after its first showing the window's moves are the window manager's, not the user's.
constexpr std::int64_t kSettleMs = 1500;

QToolButton* makeSpeedButton(QWidget* parent, int left, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(left, 34, 29, 17);
    return button;
}

QAction* makeSeparator(QObject* owner)
{
    auto* separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
}

/** Restarts the clock when the firing sequence ends, also when a step of it fails. */
struct TimerRestart
{
    vcl::TTimer* timer;
    ~TimerRestart() { timer->SetEnabled(true); }
};
} // namespace

QString TimeRemainingText(double next, double timeOfDay)
{
    // In whole milliseconds, so an exact hour is never taken for 59:59.999.
    const std::int64_t day = vcl::MSecsPerDay;
    const std::int64_t nextMs = vcl::WholeMs(next);
    const std::int64_t nowMs = vcl::TimeToMSecs(timeOfDay);
    const std::int64_t r = ((nextMs - nowMs) % day + day) % day;
    const double remaining = static_cast<double>(r) / day;
    return vcl::FormatDateTime(r < day / 24 ? QStringLiteral("n:ss") : QStringLiteral("h:nn:ss"), remaining);
}

QString SpokenTimeRemaining(double next, double timeOfDay)
{
    const std::int64_t day = vcl::MSecsPerDay;
    const std::int64_t left = ((vcl::WholeMs(next) - vcl::TimeToMSecs(timeOfDay)) % day + day) % day;
    // Whole minutes, as the shown "n:ss" counts them: the text changes when its minutes do.
    const int minutes = static_cast<int>(left / 60000);
    const auto tr = [](const char* text, int n) { return QCoreApplication::translate("TMain_Form", text, nullptr, n); };
    if (minutes == 0)
        return tr("less than a minute", -1);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    const QString minutesText = rest == 1 ? tr("1 minute", -1) : tr("%n minutes", rest);
    if (hours == 0)
        return minutesText;
    const QString hoursText = hours == 1 ? tr("1 hour", -1) : tr("%n hours", hours);
    return rest == 0 ? hoursText : tr("%1 %2", -1).arg(hoursText, minutesText);
}

QString HoldItemText(HoldKind kind)
{
    switch (kind) {
    case HoldKind::FullScreen:
        return QCoreApplication::translate("TMain_Form", "While a window is full screen");
    case HoldKind::Locked:
        return QCoreApplication::translate("TMain_Form", "While the screen is locked or asleep");
    case HoldKind::DoNotDisturb:
        return QCoreApplication::translate("TMain_Form", "While do not disturb is on");
    case HoldKind::Calls:
        return QCoreApplication::translate("TMain_Form", "During a call");
    case HoldKind::Calendar:
        return QCoreApplication::translate("TMain_Form", "During calendar events");
    }
    return {};
}

QString AlarmTitlePrefix()
{
    return QCoreApplication::translate("TMain_Form", "ALARM! ");
}

QString ClockTimeText(double time)
{
    return vcl::FormatDateTime(kClockPattern, time);
}

QString HeadsUpNoticeText(double due, const QString& message)
{
    const QString at = QCoreApplication::translate("TMain_Form", "Alarm at %1").arg(ClockTimeText(due));
    return message.isEmpty() ? at : QStringLiteral("%1: %2").arg(at, message);
}

QString HeadedText(const QString& heading, const QString& value)
{
    //: A heading and its value in a tooltip or a summary line: "Next Alarm: 8:00am".
    return QCoreApplication::translate("TMain_Form", "%1: %2").arg(heading, value);
}

QString AlarmDayText(double time)
{
    //: A date pattern for the next alarm's day in the clock window's tooltip; its time of day
    //: follows it directly. Letters: dddd the day's name (ddd short), d the day of the month (dd
    //: with a leading zero), mmmm the month's name (mmm short), yyyy the year. Text in double
    //: quotes is written as it stands.
    const QString day = QCoreApplication::translate("TMain_Form", "dddd d mmmm\", \"");
    return vcl::FormatDateTime(day, time) + ClockTimeText(time);
}

QString NoAlarmBeforeTomorrowText(double next)
{
    // A first start in the evening or at a weekend shows a time that is not today's.
    if (vcl::DateOf(next) > vcl::DateOf(vcl::Now()))
        return QCoreApplication::translate("TMain_Form", "No alarm before tomorrow");
    return {};
}

QString ClockToolTip(const ReminderState& state)
{
    if (state.pausedUntil != 0)
        return PausedText(state.pausedUntil);
    if (!state.alarmSet)
        return noAlarmDueText();
    QString tip = HeadedText(CaptionHeading(2), AlarmDayText(state.nextAlarm));
    if (const QString later = NoAlarmBeforeTomorrowText(state.nextAlarm); !later.isEmpty() && !state.alarmUp)
        tip += u'\n' + later;
    return tip;
}

QString CaptionText(int mode)
{
    const TAlarmSetting* current = Settings ? Settings->Model().currentAlarm() : nullptr;
    switch (mode) {
    case 0:
        return QStringLiteral("Tovra Alarm");
    case 1:
        return ClockTimeText(vcl::Time());
    case 2:
        return current ? ClockTimeText(current->FNextTime) : noAlarmDueText();
    case 3:
        if (!current)
            return noAlarmDueText();
        // Taken modulo a day, a time just passed would read 23:59:59: one that is due has no time left.
        if (vcl::WholeMs(vcl::Now()) >= vcl::WholeMs(current->FNextTime))
            return QStringLiteral("0:00");
        return TimeRemainingText(current->FNextTime, vcl::Time());
    default:
        return {};
    }
}

QString CaptionHeading(int mode)
{
    switch (mode) {
    case 0:
        return QCoreApplication::translate("TMain_Form", "Title");
    case 1:
        return QCoreApplication::translate("TMain_Form", "Current Time");
    case 2:
        return QCoreApplication::translate("TMain_Form", "Next Alarm");
    case 3:
        return QCoreApplication::translate("TMain_Form", "Time Remaining");
    default:
        return {};
    }
}

TMain_Form::TMain_Form(vcl::TComponent* owner)
    : vcl::TForm(owner)
{
    m_model = new Reminder(this);
    // What the reminder says changed is shown at once, not at the next tick.
    connect(m_model, &Reminder::stateChanged, this, [this] {
        // A tick shows what it changed once, at its end: a title written twice is two changes
        // for every taskbar and status bar that follows it.
        if (m_inTick)
            return;
        UpdatePauseMenu();
        UpdateCaptions();
        if (m_tray)
            m_tray->Update();
    });
    connect(m_model, &Reminder::optionsChanged, this, [this] {
        AlarmSound1->setChecked(m_model->options().playSound);
        UpdateCaptions();
    });

    setObjectName(QStringLiteral("Main_Form"));
    SetName(QStringLiteral("Main_Form"));
    SetCaption(QStringLiteral("Tovra"));
    SetBorderStyle(vcl::TBorderStyle::bsToolWindow);
    SetClientSize(89, 51);
    SetSkipTaskbar(true);
    Font()->SetName(QStringLiteral("Arial"));
    Font()->SetHeight(9);
    SetLeft(400);
    SetTop(400);

    TM_Clock = new vcl::TTimer(this);
    TM_Clock->SetName(QStringLiteral("TM_Clock"));
    TM_Clock->SetInterval(1000);
    // Just after each whole second, so the seconds shown follow the clock one by one.
    TM_Clock->SetSecondAligned(20);
    TM_Clock->OnTimer = [this](vcl::TObject* s) { TM_ClockTimer(s); };

    IndicatorGB = new QGroupBox(this);
    IndicatorGB->setObjectName(QStringLiteral("IndicatorGB"));
    IndicatorGB->setGeometry(0, 0, 89, 33);
    IndicatorLB = new QLabel(noAlarmDueText(), IndicatorGB);
    IndicatorLB->setObjectName(QStringLiteral("IndicatorLB"));
    IndicatorLB->setAlignment(Qt::AlignCenter);
    vcl::TFont indicatorFont;
    indicatorFont.SetName(QStringLiteral("Arial"));
    indicatorFont.SetHeight(11);
    indicatorFont.SetStyle(vcl::fsBold);
    IndicatorLB->setFont(indicatorFont.ToQFont());
    IndicatorLB->setGeometry(2, 10, 85, 21);

    // The program's one preferences file; the settings dialog reaches it through KV_IniFile too.
    KV_IniFormSource = new TKVIniFormSource(this);
    KV_IniFormSource->SetName(QStringLiteral("KV_IniFormSource"));
    KV_IniFormSource->SetAutoLink(true);
    KVIniForm1 = new TKVIniForm(this);
    KVIniForm1->SetName(QStringLiteral("KVIniForm1"));
    KVIniForm1->SetIniSection(QStringLiteral("Clock"));
    KVIniForm1->SetIniSource(KV_IniFormSource);
    for (TKVIniSimpleProperty* unused : {KVIniForm1->PrefWidth(), KVIniForm1->PrefHeight(), KVIniForm1->PrefCaption(),
                                         KVIniForm1->PrefCtl3D(), KVIniForm1->PrefPosition()}) {
        unused->SetStorePref(false);
        unused->SetRecallPref(false);
    }
    KV_IniFile = new TKVIniFile(this);
    KV_IniFile->SetName(QStringLiteral("KV_IniFile"));
    KV_IniFile->SetAutoActive(true);
    KV_IniFile->SetIniFile(PreferencesFile());
    KV_IniFormSource->SetPrefSource(KV_IniFile);

    // The menu's items, in its order; the menus themselves are made when first needed.
    Settings1 = new QAction(tr("&Settings"), this);
    Minimize1 = new QAction(tr("&Minimize"), this);
    Reset1 = new QAction(tr("&Reset Alarm"), this);
    About1 = new QAction(tr("&About"), this);
    N1 = makeSeparator(this);
    Exit1 = new QAction(tr("E&xit"), this);
    // Below the items the window always had, so that each keeps its place; shown once a history
    // file is given.
    N4 = makeSeparator(this);
    History1 = new QAction(tr("&History"), this);
    N4->setVisible(false);
    History1->setVisible(false);
    vcl::Connect(History1, &QAction::triggered, this, [this] { History1Click(this); });
    N2 = makeSeparator(this);
    StartAtLogin1 = new QAction(tr("Start at login"), this);
    StartAtLogin1->setCheckable(true);
    N2->setVisible(false);
    StartAtLogin1->setVisible(false);
    NaturalBreaks1 = new QAction(tr("Natural breaks"), this);
    NaturalBreaks1->setVisible(false);
    AlarmSound1 = new QAction(tr("Sound with alarms"), this);
    AlarmSound1->setCheckable(true);
    AlarmSound1->setVisible(false);
    vcl::Connect(AlarmSound1, &QAction::triggered, this, [this] { AlarmSound1Click(this); });
    N3 = makeSeparator(this);
    Pause1 = new QAction(tr("Pause reminders"), this);
    Resume1 = new QAction(tr("Resume"), this);
    vcl::Connect(Resume1, &QAction::triggered, this, [this] { Resume1Click(this); });
    // Shown once a hold source is given; its items are made as its menu opens.
    Hold1 = new QAction(tr("Hold alarms"), this);
    Hold1->setVisible(false);
    ShowHeld1 = new QAction(tr("Show the held alarm"), this);
    ShowHeld1->setVisible(false);
    vcl::Connect(ShowHeld1, &QAction::triggered, this, [this] { ShowHeld1Click(this); });
    UpdatePauseMenu();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MainMenu()->popup(mapToGlobal(pos)); });

    SpeedButton2 = makeSpeedButton(this, 0, tr("Setup"), tr("Change Alarm settings and application options"));
    SpeedButton1 = makeSpeedButton(this, 30, tr("Reset"), tr("Reset next alarm"));
    SpeedButton3 = makeSpeedButton(this, 60, tr("About"), tr("About this software"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SetAccessibleTexts();

    vcl::Connect(SpeedButton2, &QToolButton::clicked, this, [this] { Settings1Click(this); });
    vcl::Connect(SpeedButton1, &QToolButton::clicked, this, [this] { Reset1Click(this); });
    vcl::Connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(this); });
    vcl::Connect(Settings1, &QAction::triggered, this, [this] { Settings1Click(this); });
    vcl::Connect(Minimize1, &QAction::triggered, this, [this] { Minimize1Click(this); });
    vcl::Connect(Reset1, &QAction::triggered, this, [this] { Reset1Click(this); });
    // The menu's About does what the About button does.
    vcl::Connect(About1, &QAction::triggered, this, [this] { SpeedButton3Click(this); });
    vcl::Connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(this); });
    vcl::Connect(StartAtLogin1, &QAction::triggered, this, [this] { StartAtLogin1Click(this); });

    OnCreate = [this](vcl::TObject* s) { FormCreate(s); };
    OnDestroy = [this](vcl::TObject* s) { FormDestroy(s); };

    // What the user changes is stored soon after, so that a crash or a power cut loses nothing.
    m_store = std::make_unique<PreferencesStore>(KV_IniFile);
    m_store->addPass(this, [this] { KV_IniFormSource->Save(); });
    m_store->afterStore = [this] {
        FStoredPlace = QPoint(Left(), Top());
        PublishPlace();
    };
    KV_IniFile->OnChanged = [this](vcl::TObject*) { m_store->request(); };
    // What the file cannot take now is kept and written when it can; a failure is said once.
    KV_IniFile->SetKeepUnwritten(true);
}

// KV_IniFile, whose OnChanged reaches this window, is one of its components: freed before this runs.
TMain_Form::~TMain_Form() = default;

QMenu* TMain_Form::MainMenu()
{
    if (MN_Main)
        return MN_Main;
    MN_Main = new QMenu(this);
    MN_Main->setObjectName(QStringLiteral("MN_Main"));
    // "Hold alarms" stands above the items counted from the menu's end, which keep their places.
    MN_Main->addActions({Settings1, Minimize1, Reset1, About1, N1, Exit1, N4, History1, N2, Hold1, StartAtLogin1,
                         NaturalBreaks1, AlarmSound1, N3, Pause1, Resume1, ShowHeld1});
    NaturalBreaksMenu();
    PauseMenu();
    HoldMenu();
    // The entry can be changed by other programs while this one runs: read it each time the menu opens.
    connect(MN_Main, &QMenu::aboutToShow, this, [this] {
        UpdateStartAtLogin();
        UpdateNaturalBreaksMenu();
        UpdatePauseMenu();
    });
    vcl::SetAccessibleTexts(MN_Main, tr("Tovra Alarm menu"));
    return MN_Main;
}

QMenu* TMain_Form::NaturalBreaksMenu()
{
    if (MN_NaturalBreaks)
        return MN_NaturalBreaks;
    // Its items are made as the menu opens.
    MN_NaturalBreaks = new QMenu(tr("Natural breaks"), this);
    MN_NaturalBreaks->setObjectName(QStringLiteral("MN_NaturalBreaks"));
    // The item stands for the menu from now on: the menu's title is the item's text.
    NaturalBreaks1->setMenu(MN_NaturalBreaks);
    return MN_NaturalBreaks;
}

QMenu* TMain_Form::PauseMenu()
{
    if (MN_Pause)
        return MN_Pause;
    MN_Pause = new QMenu(tr("Pause reminders"), this);
    MN_Pause->setObjectName(QStringLiteral("MN_Pause"));
    for (const PauseLength length :
         {PauseLength::HalfHour, PauseLength::Hour, PauseLength::TwoHours, PauseLength::UntilTomorrow})
        vcl::Connect(MN_Pause->addAction(PauseLengthText(length)), &QAction::triggered, this,
                     [this, length] { m_model->pause(length); });
    Pause1->setMenu(MN_Pause);
    return MN_Pause;
}

QMenu* TMain_Form::HoldMenu()
{
    if (MN_Hold)
        return MN_Hold;
    MN_Hold = new QMenu(tr("Hold alarms"), this);
    MN_Hold->setObjectName(QStringLiteral("MN_Hold"));
    connect(MN_Hold, &QMenu::aboutToShow, this, [this] { UpdateHoldMenu(); });
    Hold1->setMenu(MN_Hold);
    return MN_Hold;
}

namespace
{
QString& preferencesFile()
{
    static QString name = QStringLiteral("TovraAlarm.INI");
    return name;
}
} // namespace

QString TMain_Form::PreferencesFile()
{
    return preferencesFile();
}

void TMain_Form::SetPreferencesFile(const QString& name)
{
    preferencesFile() = name;
}

void TMain_Form::FormCreate(vcl::TObject*)
{
    KV_IniFormSource->Load();
    // Keep the window on the monitor that holds its stored place, or on the primary one when no
    // monitor does, by its outer frame. The sums are wide: a damaged position near the largest
    // integer must not wrap round and stay off screen.
    const QRect monitor = vcl::Screen->MonitorFromPoint(QPoint(Left(), Top())).BoundsRect;
    const std::int64_t bottom = std::int64_t(monitor.top()) + monitor.height();
    const std::int64_t right = std::int64_t(monitor.left()) + monitor.width();
    // The frame is asked of the window manager, a wait at start-up; a window far enough from the
    // edges stays on the screen whatever its frame.
    constexpr int FrameAllowance = 100;
    if (bottom < static_cast<std::int64_t>(Top()) + height() + FrameAllowance
        && bottom < static_cast<std::int64_t>(Top()) + Height())
        SetTop(static_cast<int>(bottom - Height() - 40));
    if (right < static_cast<std::int64_t>(Left()) + width() + FrameAllowance
        && right < static_cast<std::int64_t>(Left()) + Width())
        SetLeft(static_cast<int>(right - Width() - 20));
    // A place above or left of every monitor (the monitor found is the primary one then) is moved
    // to its edge: a place on a monitor at negative coordinates is that monitor's, and stays.
    if (Top() < monitor.top())
        SetTop(monitor.top());
    if (Left() < monitor.left())
        SetLeft(monitor.left());
    FStoredPlace = QPoint(Left(), Top());

    // A file that is there but cannot be read is said once; the program goes on with the defaults
    // and never writes over it.
    if (vcl::TIniFile* ini = KV_IniFile->Ini()) {
        const QString problem = ini->ReadProblem();
        if (!problem.isEmpty())
            vcl::ShowErrorBox(vcl::Format(tr("The preferences file %s cannot be read: %s.\n\n"
                                                         "Tovra Alarm goes on with its default settings and "
                                                         "leaves that file as it is."),
                                          {ini->Path(), problem}));
    }
}

void TMain_Form::FormDestroy(vcl::TObject*)
{
    m_store->removePass(this);
    // The program's exit store has already stored what this pass would.
    if (!m_store->storedAtExit())
        KV_IniFormSource->Save();
}

void TMain_Form::showEvent(QShowEvent* event)
{
    vcl::TForm::showEvent(event);
    if (FFirstShownMs < 0)
        FFirstShownMs = vcl::MonotonicMs();
    // With the next tick, when the window manager has told the frame: asking for it now would
    // hold the first drawing back.
    FPlaceUnpublished = true;
}

void TMain_Form::SetWindowPlaces(WindowPlaces* places)
{
    FWindowPlaces = places;
    if (!places || isVisible() || !vcl::Screen)
        return;
    // A program with another preferences file may stand where this one was left, or where both
    // open at their first run. The outer frame is the window manager's to tell, which can hold the
    // start back: it is asked only when another program's window is there.
    const QRect near(Left(), Top(), ClientWidth(), ClientHeight());
    const QRect place = places->claim(
        near, [this] { return QRect(Left(), Top(), Width(), Height()); },
        [this] { return vcl::Screen->MonitorFromPoint(QPoint(Left(), Top())).WorkareaRect; });
    if (place.topLeft() != near.topLeft()) {
        SetLeft(place.left());
        SetTop(place.top());
    }
}

void TMain_Form::PublishPlace()
{
    if (FWindowPlaces)
        FWindowPlaces->publish(QRect(Left(), Top(), Width(), Height()));
}

void TMain_Form::moveEvent(QMoveEvent* event)
{
    vcl::TForm::moveEvent(event);
    if (!isVisible() || QPoint(Left(), Top()) == FStoredPlace)
        return;
    FStoredPlace = QPoint(Left(), Top());
    // Right after the first showing the window manager frames and places the window, which moves
    // it without the user: such a move is stored with the next change or at exit, not on its own.
    if (FFirstShownMs >= 0 && vcl::MonotonicMs() - FFirstShownMs >= kSettleMs)
        m_store->request();
}

void TMain_Form::TM_ClockTimer(vcl::TObject*)
{
    // Ticks can come while the settings dialog is still being made (a message box during its
    // loading runs an event loop): skip what needs a window that does not exist yet.
    if (!Settings)
        return;
    if (FPlaceUnpublished && isVisible()) {
        FPlaceUnpublished = false;
        PublishPlace();
    }
    Reminder* model = m_model;
    m_inTick = true;
    const auto tickEnds = qScopeGuard([this] { m_inTick = false; });
    const bool fire = model->tick();
    UpdateCaptions();
    if (const TAlarmSetting* current = model->currentAlarm())
        Settings->ShowNextAlarm(vcl::FormatDateTime(QStringLiteral("tt"), current->FNextTime));
    else
        Settings->ShowNextAlarm(QCoreApplication::translate("TSettings", "No Alarm Set"));
    if (fire)
        HideHeadsUp();
    if (fire && Alarm_Form) {
        // The alarm window's own loop runs until it is answered: what changes meanwhile is shown.
        m_inTick = false;
        FireCurrentAlarm();
        m_inTick = true;
    }
    // The dialog may have gone while the alarm window was up (the program ending).
    if (Settings)
        model->updateCurrentAlarm();
    UpdatePauseMenu();
    UpdateHeadsUp();
    if (m_tray)
        m_tray->Update();
}

void TMain_Form::UpdateHeadsUp()
{
    const std::optional<HeadsUpDue> headsUp = m_model->headsUp();
    if (!headsUp) {
        HideHeadsUp();
        return;
    }
    if (m_notice) {
        // One notice for each coming alarm: one the user closed is not brought back every second.
        if (!m_noticeFor || !m_noticeFor->sameOccurrence(*headsUp))
            m_notice->show(HeadsUpNoticeText(headsUp->due, headsUp->alarm->FMessage));
        m_noticeFor = headsUp;
        return;
    }
    if (!m_headsUp)
        m_headsUp = std::make_unique<HeadsUp>();
    const QScreen* monitor = screen();
    m_headsUp->showCountdown(static_cast<int>((headsUp->leftMs + 999) / 1000), headsUp->alarm->FMessage,
                             monitor ? monitor->geometry() : QRect(0, 0, 800, 600));
}

void TMain_Form::HideHeadsUp()
{
    if (m_headsUp)
        m_headsUp->hide();
    if (m_notice && m_noticeFor)
        m_notice->close();
    m_noticeFor.reset();
}

void TMain_Form::SetHeadsUpNotice(HeadsUpNotice* notice)
{
    if (m_notice) {
        HideHeadsUp();
        m_notice->onPostpone = nullptr;
    }
    m_notice = notice;
    if (!m_notice)
        return;
    if (m_headsUp)
        m_headsUp->hide();
    m_notice->onPostpone = [this] {
        if (!m_model->postpone(5))
            return;
        UpdateCaptions();
        UpdateHeadsUp();
        if (m_tray)
            m_tray->Update();
    };
}

void TMain_Form::UpdateCaptions()
{
    if (!Settings)
        return;
    UpdateToolTip();
    const auto spoken = qScopeGuard([this] { UpdateAccessibleClock(); });
    const Reminder* model = m_model;
    if (model->paused()) {
        // The window is too narrow for the whole sentence: its heading begins it.
        IndicatorLB->setText(PausedUntilTime(model->pausedUntil()));
        IndicatorGB->setTitle(tr("Paused until"));
        if (vcl::Application)
            vcl::Application->SetTitle(PausedText(model->pausedUntil()));
        return;
    }
    // A held alarm says why it waits, so that nothing is swallowed unseen.
    if (const ReminderState state = model->state(); !state.heldReason.isEmpty() && !state.alarmUp) {
        IndicatorLB->setText(HoldReasonText(model->holdReasons().value(0)));
        IndicatorGB->setTitle(tr("Held"));
        if (vcl::Application)
            vcl::Application->SetTitle(HeldText(state.heldReason));
        return;
    }
    const int windowMode = model->options().windowCaption;
    IndicatorLB->setText(CaptionText(windowMode));
    IndicatorGB->setTitle(CaptionHeading(windowMode));
    if (vcl::Application) {
        const QString title = CaptionText(model->options().taskbarCaption);
        vcl::Application->SetTitle(model->state().alarmUp ? AlarmTitlePrefix() + title : title);
    }
}

void TMain_Form::SetAccessibleTexts()
{
    vcl::SetAccessibleTexts(SpeedButton2, tr("Setup"), tr("Change Alarm settings and application options"));
    vcl::SetAccessibleTexts(SpeedButton1, tr("Reset"), tr("Reset next alarm"));
    vcl::SetAccessibleTexts(SpeedButton3, tr("About"), tr("About this software"));
}

void TMain_Form::UpdateAccessibleClock()
{
    // A label with a name of its own announces no change of its text: the second-by-second redraw
    // stays silent, and the name changes only when the minute shown does.
    if (!vcl::ScreenReaderListens())
        return;
    QString spoken = IndicatorLB->text();
    const Reminder& model = *m_model;
    const TAlarmSetting* current = model.currentAlarm();
    const ReminderState state = model.state();
    const bool held = !state.heldReason.isEmpty() && !state.alarmUp;
    if (!model.paused() && !held && model.options().windowCaption == 3 && current
        && vcl::WholeMs(vcl::Now()) < vcl::WholeMs(current->FNextTime))
        spoken = SpokenTimeRemaining(current->FNextTime, vcl::Time());
    if (spoken.isEmpty())
        spoken = IndicatorGB->title().isEmpty() ? tr("Tovra Alarm") : IndicatorGB->title();
    if (IndicatorLB->accessibleName() != spoken)
        IndicatorLB->setAccessibleName(spoken);
}

void TMain_Form::UpdateToolTip()
{
    const QString tip = ClockToolTip(m_model->state());
    if (tip != toolTip())
        setToolTip(tip);
}

void TMain_Form::Resume1Click(vcl::TObject*)
{
    m_model->resume();
}

void TMain_Form::UpdatePauseMenu()
{
    const bool paused = m_model->paused();
    Pause1->setVisible(!paused);
    Resume1->setVisible(paused);
    ShowHeld1->setVisible(m_model->alarmHeld() && !paused);
}

void TMain_Form::SetHoldSource(HoldKind kind, HoldSource* source)
{
    m_model->setHoldSource(kind, source);
    bool any = false;
    for (int k = 0; k < HoldKindCount; ++k)
        any = any || m_model->holdSource(static_cast<HoldKind>(k));
    Hold1->setVisible(any);
    N2->setVisible(any || FAutostart);
}

void TMain_Form::ShowHeld1Click(vcl::TObject*)
{
    m_model->showHeld();
    // Outside the menu's handler, so that the alarm window's own loop does not run inside it.
    QTimer::singleShot(0, this, [this] {
        if (TM_Clock->Enabled())
            TM_ClockTimer(this);
    });
}

void TMain_Form::UpdateHoldMenu()
{
    QMenu* menu = HoldMenu();
    // Made afresh each time the menu opens, never while one of its items is being chosen.
    menu->clear();
    const ReminderOptions& options = m_model->options();
    for (int k = 0; k < HoldKindCount; ++k) {
        const auto kind = static_cast<HoldKind>(k);
        HoldSource* source = m_model->holdSource(kind);
        if (!source)
            continue;
        bool on = false;
        switch (kind) {
        case HoldKind::FullScreen:
            on = options.holdFullScreen;
            break;
        case HoldKind::Locked:
            on = options.holdLocked;
            break;
        case HoldKind::DoNotDisturb:
            on = options.holdDoNotDisturb;
            break;
        case HoldKind::Calls:
            on = options.holdCalls;
            break;
        case HoldKind::Calendar:
            on = !options.holdCalendar.isEmpty();
            break;
        }
        const bool available = source->available();
        QAction* item = menu->addAction(available ? HoldItemText(kind)
                                                  : HoldItemText(kind) + tr(" (not on this desktop)"));
        item->setCheckable(true);
        item->setChecked(on);
        // One that is on stays offered, so that it can be turned off.
        item->setEnabled(available || on);
        vcl::Connect(item, &QAction::triggered, this, [this, kind, item] {
            const bool checked = item->isChecked();
            ReminderOptions chosen = m_model->options();
            switch (kind) {
            case HoldKind::FullScreen:
                chosen.holdFullScreen = checked;
                break;
            case HoldKind::Locked:
                chosen.holdLocked = checked;
                break;
            case HoldKind::DoNotDisturb:
                chosen.holdDoNotDisturb = checked;
                break;
            case HoldKind::Calls:
                chosen.holdCalls = checked;
                break;
            case HoldKind::Calendar:
                if (checked) {
                    const QStringList files = QFileDialog::getOpenFileNames(
                        this, tr("Calendar files"), QString(),
                        tr("iCalendar files (*.ics);;All files (*)"));
                    chosen.holdCalendar = files.join(u';');
                } else {
                    chosen.holdCalendar.clear();
                }
                break;
            }
            m_model->setOptions(chosen);
        });
    }
    // A countdown before each alarm: 30 seconds from the menu, any other length by hand in the file.
    menu->addSeparator();
    const int seconds = options.headsUpSeconds > 0 ? options.headsUpSeconds : 30;
    QAction* headsUp = menu->addAction(tr("Heads-up %n seconds before", nullptr, seconds));
    headsUp->setCheckable(true);
    headsUp->setChecked(options.headsUpSeconds > 0);
    vcl::Connect(headsUp, &QAction::triggered, this, [this, headsUp, seconds] {
        ReminderOptions chosen = m_model->options();
        chosen.headsUpSeconds = headsUp->isChecked() ? seconds : 0;
        m_model->setOptions(chosen);
    });
}

void TMain_Form::FireCurrentAlarm()
{
    TM_Clock->SetEnabled(false);
    TimerRestart restart{TM_Clock};

    const quintptr foreground = vcl::desktop::GetForegroundWindow();
    bool wasMinimized = false;
    if (vcl::Application && vcl::Application->IsMinimized()) {
        vcl::Application->Restore();
        vcl::Application->ProcessMessages();
        wasMinimized = true;
    }
    Reminder& model = *m_model;
    if (vcl::Application && model.options().alarmInFront)
        vcl::Application->BringToFront();
    model.alarmShown();

    // A long sound in the theme stops with the window, however it is closed.
    const bool sound = model.options().playSound && FAlarmSound;
    if (sound)
        FAlarmSound->play();
    const int result = Alarm_Form->ShowModal();
    const int postponeMinutes = result == TAlarm_Form::mrPostpone ? Alarm_Form->FPostponeMinutes : 0;
    const bool autoDismissed = Alarm_Form->FAutoDismissed;
    if (sound)
        FAlarmSound->stop();

    if (wasMinimized && vcl::Application) {
        vcl::Application->Minimize();
        vcl::Application->ProcessMessages();
    }
    // Let the closed window's hiding settle first, or the window manager's own focus fallback
    // to one of our windows would overtake the request.
    if (vcl::Application)
        vcl::Application->ProcessMessages();
    vcl::desktop::SetForegroundWindow(foreground);
    model.answer(postponeMinutes > 0            ? AlarmAnswer::Postponed
                 : autoDismissed            ? AlarmAnswer::AutoDismissed
                                              : AlarmAnswer::Dismissed,
                 postponeMinutes);
}

void TMain_Form::AttachTray(TrayIcon& icon)
{
    m_tray.reset();
    m_tray = std::make_unique<ClockTray>(icon, *this);
}

void TMain_Form::Settings1Click(vcl::TObject*)
{
    if (Settings)
        Settings->ShowModal();
}

void TMain_Form::Reset1Click(vcl::TObject*)
{
    if (Settings)
        m_model->reset();
}

void TMain_Form::SpeedButton3Click(vcl::TObject*)
{
    if (FR_AboutBox)
        FR_AboutBox->ShowModal();
}

void TMain_Form::SetHistoryFile(const QString& path)
{
    FHistoryFile = path;
    N4->setVisible(!path.isEmpty());
    History1->setVisible(!path.isEmpty());
}

THistory_Form* TMain_Form::HistoryWindow() const
{
    return m_historyForm.data();
}

void TMain_Form::History1Click(vcl::TObject*)
{
    if (FHistoryFile.isEmpty())
        return;
    if (!m_historyForm)
        m_historyForm = vcl::CreateLoadedForm<THistory_Form>(this);
    m_historyForm->SetHistoryFile(FHistoryFile);
    m_historyForm->ShowModal();
}

void TMain_Form::Minimize1Click(vcl::TObject*)
{
    if (vcl::Application)
        vcl::Application->Minimize();
}

void TMain_Form::SetAutostart(Autostart* autostart)
{
    FAutostart = autostart;
    N2->setVisible(FAutostart != nullptr);
    StartAtLogin1->setVisible(FAutostart != nullptr);
    StartAtLogin1->setChecked(FAutostart && FAutostart->enabled());
}

void TMain_Form::SetPresenceSource(PresenceSource* source)
{
    FPresenceSource = source;
    m_model->setPresenceSource(source);
    // Whether the source can read is asked when the menu opens, not while the program starts.
    NaturalBreaks1->setVisible(FPresenceSource != nullptr);
}

void TMain_Form::SetAlarmSound(AlarmSound* sound)
{
    FAlarmSound = sound;
    AlarmSound1->setVisible(FAlarmSound != nullptr);
}

void TMain_Form::AlarmSound1Click(vcl::TObject*)
{
    ReminderOptions options = m_model->options();
    options.playSound = AlarmSound1->isChecked();
    m_model->setOptions(options);
    if (!options.playSound && FAlarmSound)
        FAlarmSound->stop();
}

void TMain_Form::UpdateNaturalBreaksMenu()
{
    NaturalBreaks1->setVisible(FPresenceSource != nullptr);
    if (!FPresenceSource)
        return;
    const ReminderOptions& options = m_model->options();
    const bool available = FPresenceSource->available();
    NaturalBreaks1->setEnabled(available);
    NaturalBreaks1->setText(available ? tr("Natural breaks")
                                      : tr("Natural breaks (no idle time on this desktop)"));

    QMenu* menu = NaturalBreaksMenu();
    // Made afresh each time the menu opens, never while one of its items is being chosen.
    menu->clear();
    qDeleteAll(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
    auto* group = new QActionGroup(menu);
    const auto add = [this, menu, group, &options](const QString& text, bool on, int minutes) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setActionGroup(group);
        action->setChecked(options.naturalBreaks == on && (!on || options.naturalBreakMinutes == minutes));
        vcl::Connect(action, &QAction::triggered, this, [this, on, minutes] {
            ReminderOptions chosen = m_model->options();
            chosen.naturalBreaks = on;
            chosen.naturalBreakMinutes = minutes;
            m_model->setOptions(chosen);
        });
    };
    const int minutesNow = options.naturalBreakMinutes;
    add(tr("Off"), false, minutesNow);
    std::vector<int> choices{5, 10, 15, 30};
    // A time set by hand in the preferences file is offered beside the usual ones.
    if (std::find(choices.begin(), choices.end(), minutesNow) == choices.end())
        choices.insert(std::upper_bound(choices.begin(), choices.end(), minutesNow), minutesNow);
    for (const int minutes : choices)
        add(minutes == 1 ? tr("After 1 minute idle") : tr("After %n minutes idle", nullptr, minutes),
            true, minutes);
}

void TMain_Form::UpdateStartAtLogin()
{
    if (FAutostart)
        StartAtLogin1->setChecked(FAutostart->enabled());
}

void TMain_Form::StartAtLogin1Click(vcl::TObject*)
{
    if (!FAutostart)
        return;
    QString error;
    if (!FAutostart->setEnabled(StartAtLogin1->isChecked(), &error))
        vcl::MessageDlg(tr("Start at login could not be changed: %1").arg(error), vcl::TMsgDlgType::mtError);
    StartAtLogin1->setChecked(FAutostart->enabled());
}

void TMain_Form::Exit1Click(vcl::TObject*)
{
    if (Settings && !Settings->EditLeftByExit())
        return;
    if (!vcl::Application) {
        Close();
        return;
    }
    // The box ran the event loop: an exit nobody could answer may have closed everything meanwhile.
    if (!vcl::Application->Terminated())
        vcl::Application->CloseMainForm();
}

void TMain_Form::ExitUnasked()
{
    if (Settings)
        Settings->KeepEditForExit();
    if (vcl::Application)
        vcl::Application->CloseMainForm();
}
