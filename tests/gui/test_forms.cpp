// SPDX-License-Identifier: MIT
#include "app/Startup.h"
#include "platform/DateTime.h"
#include "platform/Desktop.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/TypInfo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>

using namespace vcl;

namespace
{

/** Clicks OK on the first message box that opens, and records its text and icon. */
struct ErrorBoxAnswerer
{
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int seen = 0;

    // The zero-delay shot runs only once an event loop turns, so it can be armed before the box
    // exists and still fire inside the box's own modal loop. The lambda holds `this`, so the
    // answerer must stay alive until the shot has run.
    void armOnce()
    {
        QTimer::singleShot(0, [this] { answer(); });
    }
    // Each pass looks at the visible top-level windows for a message box and re-arms itself if
    // there is none, so it keeps polling until a box opens. It returns after the first box it
    // closes: a second box needs another armOnce().
    void answer()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                // Text and icon are read before the click, because the click ends the modal loop
                // and the box need not outlive it.
                text = box->text();
                icon = box->icon();
                ++seen;
                box->button(QMessageBox::Ok)->click();
                return;
            }
        }
        armOnce(); // not open yet
    }
};

// Log shared by the probe forms' handlers and the test that compares it. It lives for the whole
// process, so a test has to clear it before relying on its contents.
QStringList g_events;

class TProbeForm : public TForm
{
public:
    explicit TProbeForm(TComponent* owner)
        : TForm(owner)
    {
        new TTimer(this); // a component made while the window is read
        OnCreate = [this](TObject*) {
            g_events << QStringLiteral("create loading=%1").arg(IsLoading() ? 1 : 0);
        };
        // The name is read at destruction, so a name given after CreateForm still shows up here,
        // for example "destroy first".
        OnDestroy = [this](TObject*) { g_events << QStringLiteral("destroy ") + Name(); };
    }
};

// CreateForm sets these pointers in each test that uses them. DestroyForms frees the forms, so
// neither pointer may be read after it until the next CreateForm.
TProbeForm* g_first = nullptr;
TProbeForm* g_second = nullptr;

/** For its scope the program runs as on a window system that keeps positions and the minimised
 *  state to itself (Wayland), or as on one that reports them (X11). */
struct ScopedPlacementReports
{
    // The override is global to the process, and the destructor lifts it altogether instead of
    // putting an earlier one back, so two of these must not be nested.
    explicit ScopedPlacementReports(bool reports) { desktop::OverrideReportsWindowPlacement(reports); }
    ~ScopedPlacementReports() { desktop::OverrideReportsWindowPlacement(std::nullopt); }
    // A copy would lift the override at its own end, while the original's scope is still running.
    ScopedPlacementReports(const ScopedPlacementReports&) = delete;
    ScopedPlacementReports& operator=(const ScopedPlacementReports&) = delete;
};

} // namespace

TEST(Forms, AHandlerThatThrowsShowsTheErrorBoxAndTheProgramGoesOn)
{
    auto* form = CreateLoadedForm<TForm>(nullptr);
    auto* button = new QPushButton(form);
    int calls = 0;
    // Connect must catch what the handler throws and turn it into the box. An exception that left
    // the slot would pass out of click() and end the test here.
    Connect(button, &QPushButton::clicked, form, [&] {
        ++calls;
        if (calls == 1)
            throw Exception(QStringLiteral("Something broke"));
    });

    ErrorBoxAnswerer answerer;
    answerer.armOnce();
    button->click(); // the box is modal: the answerer closes it from inside its loop

    EXPECT_EQ(answerer.seen, 1);
    EXPECT_EQ(answerer.text, QStringLiteral("Something broke"));
    EXPECT_EQ(answerer.icon, QMessageBox::Critical);

    // Only the first call throws, so no box opens this time and no answerer has to be armed.
    button->click(); // still connected, still running
    EXPECT_EQ(calls, 2);
    form->Free();
}

TEST(Forms, ATimerWhoseHandlerThrowsKeepsTicking)
{
    auto* form = CreateLoadedForm<TForm>(nullptr);
    auto* timer = new TTimer(form);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        ++ticks;
        // A plain std::runtime_error instead of the library's Exception: the box has to show the
        // what() text of standard exceptions too.
        throw std::runtime_error("tick failed");
    };
    ErrorBoxAnswerer answerer;
    answerer.armOnce();
    // Fire() runs the handler at once, so the test need not wait for an interval. It returns only
    // after the answerer has closed the box.
    timer->Fire();
    EXPECT_EQ(answerer.text, QStringLiteral("tick failed"));
    EXPECT_TRUE(timer->Enabled());
    form->Free();
    // Checked after the form and its timer are gone, so a further tick during the teardown would
    // be counted too.
    EXPECT_EQ(ticks, 1);
}

TEST(Forms, CreateFormAssignsTheReferenceBeforeOnCreateAndFreesInReverse)
{
    g_events.clear();
    {
        // The inner scope ends the TApplication before the last check, which expects the global
        // Application pointer to be null again.
        TApplication app;
        app.CreateForm(g_first);
        g_first->SetName(QStringLiteral("first"));
        // The main form is the first one created: this second CreateForm must leave MainForm() at
        // g_first.
        app.CreateForm(g_second);
        g_second->SetName(QStringLiteral("second"));
        EXPECT_EQ(app.MainForm(), g_first);
        // OnCreate runs after Loaded: nothing is loading any more.
        EXPECT_EQ(g_events, (QStringList{"create loading=0", "create loading=0"}));
        // Cleared so that the next comparison sees the destruction entries alone, last created
        // first.
        g_events.clear();
        app.DestroyForms();
        EXPECT_EQ(g_events, (QStringList{"destroy second", "destroy first"}));
    }
    EXPECT_EQ(Application, nullptr);
}

TEST(Forms, TheWindowPublishesItsPersistedProperties)
{
    struct Case
    {
        const char* name;
        TTypeKind kind;
    };
    // The names are in mixed case on purpose ("top", "HEIGHT"): the property lookup must not
    // depend on case.
    for (const Case& c : {Case{"Left", tkInteger}, Case{"top", tkInteger}, Case{"Width", tkInteger},
                          Case{"HEIGHT", tkInteger}, Case{"Caption", tkLString}, Case{"Ctl3D", tkEnumeration},
                          Case{"Position", tkEnumeration}, Case{"Font", tkClass}}) {
        SCOPED_TRACE(c.name);
        const TPropInfo* info = GetPropInfo(TForm::StaticClass(), QString::fromLatin1(c.name));
        // A fatal check, because the next line reads through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Kind, c.kind);
    }

    auto* form = CreateLoadedForm<TForm>(nullptr);
    form->SetClientSize(120, 80);
    // The values go in through the property table and are read back through the form's own
    // getters, which shows that both reach the same state. The form is never shown, so no window
    // system can move it meanwhile.
    SetOrdProp(form, GetPropInfo(form, QStringLiteral("left")), 333);
    SetOrdProp(form, GetPropInfo(form, QStringLiteral("top")), 222);
    SetStrProp(form, GetPropInfo(form, QStringLiteral("caption")), QStringLiteral("Probe"));
    EXPECT_EQ(form->Left(), 333);
    EXPECT_EQ(form->Top(), 222);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Probe"));
    // Enumerated properties are read as ordinals, so a Ctl3D that is on reads as 1, and Position
    // gives the value of its enumerator.
    EXPECT_EQ(GetOrdProp(form, GetPropInfo(form, QStringLiteral("Ctl3D"))), 1);
    EXPECT_EQ(GetOrdProp(form, GetPropInfo(form, QStringLiteral("Position"))), poDesigned);
    form->Free();
}

TEST(Forms, WhereTheWindowSystemKeepsPositionsToItselfAFormGivesThePlaceItWasAskedFor)
{
    struct Case
    {
        bool reports;
        int left, top;
    };
    // Both cases ask for 200, 150 and then have the widget moved to -3, -30. Without reports, Left
    // must still give 200 and Top the 160 asked for last. With reports, the moved place counts,
    // giving -3 and -30.
    for (const Case& c : {Case{false, 200, 160}, Case{true, -3, -30}}) {
        SCOPED_TRACE(c.reports ? "positions reported" : "positions kept by the window system");
        ScopedPlacementReports placement(c.reports);
        auto* form = CreateLoadedForm<TForm>(nullptr);
        SetOrdProp(form, GetPropInfo(form, QStringLiteral("Left")), 200);
        SetOrdProp(form, GetPropInfo(form, QStringLiteral("Top")), 150);
        form->show();
        // What Qt makes of a mapped Wayland window: its frame at the origin, less the decorations.
        form->move(-3, -30);
        // Setting Top alone must not pick up the widget's false left of -3 when positions are not
        // reported. In the reporting case the value equals the current top, so nothing moves.
        form->SetTop(c.reports ? -30 : 160);
        EXPECT_EQ(GetOrdProp(form, GetPropInfo(form, QStringLiteral("Left"))), c.left);
        EXPECT_EQ(GetOrdProp(form, GetPropInfo(form, QStringLiteral("Top"))), c.top);
        form->Free();
    }
}

TEST(Forms, WithoutAWindowSystemThatReportsMinimiseTheWindowsAreMinimisedNotHidden)
{
    // Declared before the application, so the override is in force when Initialize() decides about
    // the taskbar entry, and is lifted only after the application is gone.
    ScopedPlacementReports placement(false);
    TApplication app;
    app.Initialize();
    EXPECT_EQ(app.Handle(), 0u) << "no taskbar entry of its own, which could never tell a restore";
    app.CreateForm(g_first);
    g_first->show();

    app.Minimize();
    EXPECT_TRUE(g_first->isMinimized()) << "left to the window system's own list to bring back";
    // Qt counts a minimised window as visible, so this check is what tells minimising from hiding.
    EXPECT_TRUE(g_first->isVisible());
    app.Restore();
    EXPECT_FALSE(g_first->isMinimized());
    EXPECT_TRUE(g_first->isVisible());
    app.DestroyForms();
}

TEST(Forms, FontSizeFollowsThePixelHeightThroughTheScreenResolution)
{
    // Every number below depends on this resolution, so the test stops here if the screen has
    // another one.
    ASSERT_EQ(ScreenPixelsPerInch(), 96) << "the offscreen screen is a 96 dpi one";
    TFont font;
    struct Case
    {
        int height;
        int size;
    };
    // Size is height * 72 / 96, rounded to the nearest point: 9 px is 6.75 and gives 7, 11 px is
    // 8.25 and gives 8, 13 px is 9.75 and gives 10, 16 px is exactly 12.
    for (const Case& c : {Case{9, 7}, Case{11, 8}, Case{13, 10}, Case{16, 12}}) {
        font.SetHeight(c.height);
        EXPECT_EQ(font.Size(), c.size) << c.height << " px";
    }
    // The other way round, 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
    font.SetSize(8);
    EXPECT_EQ(font.Height(), 11);
    font.SetStyle(fsBold | fsStrikeOut);
    EXPECT_TRUE(font.ToQFont().bold());
    EXPECT_TRUE(font.ToQFont().strikeOut());
    EXPECT_FALSE(font.ToQFont().italic());
}

TEST(Forms, StartupReplacesTheUsersTimeFormatsWithTheProgramsOwn)
{
    // FormatSettings is global, so it is put back at the end. The checks in between are all
    // EXPECTs: a failing ASSERT would return early and leave the changed formats to later tests.
    const TFormatSettings saved = FormatSettings;
    // A user whose own settings use "." between hours and minutes and a 12-hour long time format.
    FormatSettings.TimeSeparator = u'.';
    FormatSettings.DateSeparator = u'-';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:nn:ss am/pm");
    FormatSettings.ShortTimeFormat = QStringLiteral("hh:nn am/pm");
    // "tt" stands for LongTimeFormat, in which ":" is replaced by TimeSeparator and "am/pm"
    // switches "hh" to the 12-hour clock. So 17:05:09 becomes "05.05.09 pm".
    EXPECT_EQ(FormatDateTime(QStringLiteral("tt"), EncodeTime(17, 5, 9, 0)), QStringLiteral("05.05.09 pm"));

    SetDisplayFormats();

    EXPECT_EQ(FormatSettings.ShortTimeFormat, QStringLiteral("h:nn am/pm"));
    EXPECT_EQ(FormatSettings.LongTimeFormat, QStringLiteral("h:nn:ss"));
    EXPECT_EQ(FormatSettings.ShortDateFormat, QStringLiteral("d/m/y"));
    EXPECT_EQ(FormatSettings.LongDateFormat, QStringLiteral("dddd, d mmmm yyyy"));
    // The separator is ":" again as well. Without "am/pm" the hour runs to 23, and a single "h"
    // has no leading zero, hence "9:05:09" on the next line.
    EXPECT_EQ(FormatDateTime(QStringLiteral("tt"), EncodeTime(17, 5, 9, 0)), QStringLiteral("17:05:09"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("tt"), EncodeTime(9, 5, 9, 0)), QStringLiteral("9:05:09"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h:nnam/pm"), EncodeTime(13, 7, 0, 0)), QStringLiteral("1:07pm"));
    FormatSettings = saved;
}

TEST(Forms, ASecondAlignedTimerWaitsForTheNextWholeSecondPlusItsOffset)
{
    auto* form = CreateLoadedForm<TForm>(nullptr);
    auto* timer = new TTimer(form);
    timer->SetInterval(1000);
    EXPECT_EQ(timer->FirstTickDelay(), 1000) << "not aligned: a plain interval";
    // The argument is the offset in milliseconds past the whole second at which the ticks should
    // fall.
    timer->SetSecondAligned(20);
    struct Case
    {
        int ms;
        int delay;
    };
    // The delay is (20 - ms) modulo 1000. At 10 ms the mark is 10 ms ahead, at exactly 20 ms the
    // wait is 0, and at 21 ms it has just been missed, leaving 999.
    for (const Case& c : {Case{0, 20}, Case{10, 10}, Case{20, 0}, Case{21, 999}, Case{300, 720}, Case{999, 21}}) {
        ScopedClock clock(EncodeDate(2025, 3, 3) + EncodeTime(10, 0, 0, c.ms));
        EXPECT_EQ(timer->FirstTickDelay(), c.delay) << "at " << c.ms << " ms past the second";
    }
    timer->SetInterval(1500);
    EXPECT_EQ(timer->FirstTickDelay(), 1500) << "only whole seconds are aligned";
    form->Free();
}

TEST(Forms, ASecondAlignedTimerLinesUpAgainAfterTheWallClockSteps)
{
    struct Case
    {
        const char* name;
        std::int64_t stepMs; // of the wall clock alone, between the ticks of 10:00:01 and 10:00:02
        int nextDelay;       // the wait for the tick after the stepped one
    };
    // The stepped tick falls due at 10:00:02.020 plus the step, and the next wait runs to the
    // following .020 mark. Forward 450 ms gives 02.470 and a wait of 550; back 300 ms gives 01.720
    // and a wait of 300. Back 15 ms gives 02.005, where a wait of 15 would show 10:00:02 twice, so
    // it becomes 1015.
    const Case cases[] = {
        {"forward 450 ms, as a resume from suspend", 450, 550},
        {"back 300 ms, as NTP", -300, 300},
        {"forward an hour and a half second", 3'600'500, 500},
        {"back 30 ms, which would put every tick just before its second", -30, 30},
        {"back 15 ms: the stepped tick showed 10:00:02, so the next waits for 10:00:03", -15, 1015},
        {"a whole hour, as daylight saving time: the ticks are still on the second", 3'600'000, 1000},
        {"two days and 7 seconds of suspend: still on the second", 2 * 86'400'000 + 7000, 1000},
        {"3 ms: no step", 3, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedClock clock(EncodeDate(2025, 3, 3) + EncodeTime(10, 0, 0, 520));
        auto* form = CreateLoadedForm<TForm>(nullptr);
        auto* timer = new TTimer(form);
        QStringList shown;
        timer->OnTimer = [&shown](TObject*) { shown << FormatDateTime(QStringLiteral("hh:nn:ss"), Now()); };
        timer->SetInterval(1000);
        timer->SetSecondAligned(20);
        // From 10:00:00.520 the next mark is 10:00:01.020, which is 500 ms away.
        ASSERT_EQ(timer->NextTickDelay(), 500);
        clock.advanceMs(500);
        timer->Elapse();
        ASSERT_EQ(timer->NextTickDelay(), 1000);

        // jumpMs moves the wall clock alone, while advanceMs lets real time pass. A step shows
        // only as a difference between the two, so it has to come between two ticks.
        clock.jumpMs(c.stepMs);
        clock.advanceMs(1000);
        timer->Elapse();
        EXPECT_EQ(timer->NextTickDelay(), c.nextDelay);
        EXPECT_EQ(shown.size(), 2) << "the stepped tick still shows its time";

        // From the realigned tick on, each tick is on its second again and the timer runs on undisturbed.
        clock.advanceMs(c.nextDelay);
        timer->Elapse();
        // The tolerance of 3 ms is for the case of the 3 ms step, which is too small to be
        // corrected and leaves the ticks at 23 ms past the second.
        EXPECT_NEAR(static_cast<double>(TimeToMSecs(Time()) % 1000), 20.0, 3.0);
        EXPECT_EQ(timer->NextTickDelay(), 1000);
        clock.advanceMs(1000);
        timer->Elapse();
        EXPECT_EQ(timer->NextTickDelay(), 1000);
        ASSERT_EQ(shown.size(), 4);
        // Starts at 2 because the pair before it spans the step itself, where a repeated second or
        // a jump of hours is expected.
        for (int i = 2; i < 4; ++i) {
            EXPECT_EQ(QTime::fromString(shown[i - 1], Qt::ISODate).secsTo(QTime::fromString(shown[i], Qt::ISODate)), 1)
                << "no second twice, none skipped: " << shown.join(u' ').toStdString();
        }
        form->Free();
    }
}

TEST(Forms, AStepWhileTheFirstTickIsAwaitedIsCaughtAtThatTick)
{
    ScopedClock clock(EncodeDate(2025, 3, 3) + EncodeTime(10, 0, 0, 520));
    auto* form = CreateLoadedForm<TForm>(nullptr);
    auto* timer = new TTimer(form);
    int ticks = 0;
    timer->OnTimer = [&ticks](TObject*) { ++ticks; };
    // No interval is set here, so the test relies on the timer's default being a whole number of
    // seconds; otherwise the offset would have no effect.
    timer->SetSecondAligned(20);
    ASSERT_EQ(timer->NextTickDelay(), 500);
    clock.jumpMs(300);
    clock.advanceMs(500);
    timer->Elapse();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer->NextTickDelay(), 700) << "10:00:01.320 waits for 10:00:02.020";

    // A timer stopped and started again lines up from its start, whatever happened to the clock before.
    timer->SetEnabled(false);
    // A stopped timer has no next tick and answers -1.
    EXPECT_EQ(timer->NextTickDelay(), -1);
    clock.jumpMs(-100);
    timer->SetEnabled(true);
    // The wall clock stood at 10:00:01.320 and was put back 100 ms, so from 01.220 it is 800 ms to
    // 02.020.
    EXPECT_EQ(timer->NextTickDelay(), 800);
    clock.advanceMs(800);
    timer->Elapse();
    EXPECT_EQ(timer->NextTickDelay(), 1000);
    form->Free();
}

// The offscreen platform frames a shown window with 2 pixels all round; the forecast says so
// before the first show, as a window manager answers.
const QMargins kOffscreenFrame(2, 2, 2, 2);

TEST(Forms, BeforeTheFirstShowSizesAndPlacesAreOuterOnesByTheWindowManagersForecast)
{
    // Gives the forecast for the scope of the test, so the form can count the frame in before any
    // window is framed.
    desktop::ScopedFrameExtents frame(kOffscreenFrame);
    auto* form = CreateLoadedForm<TForm>(nullptr);
    form->SetBorderStyle(TBorderStyle::bsDialog);
    form->SetClientSize(100, 80);
    // Width and Height are outer sizes: 100 + 2 + 2 = 104 and 80 + 2 + 2 = 84.
    EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(104, 84));
    form->SetWidth(250);
    form->SetHeight(150);
    // Qt's size() leaves the frame out, so an outer 250 by 150 makes a widget of 246 by 146.
    EXPECT_EQ(form->size(), QSize(246, 146));

    // Placed while being shown, when a window's first place is chosen: the frame's corner goes
    // where asked, and the outer size stays once the window is framed.
    form->OnShow = [form](TObject*) {
        form->SetLeft(300);
        form->SetTop(200);
        EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(300, 200));
    };
    form->show();
    EXPECT_EQ(form->frameGeometry(), QRect(300, 200, 250, 150));
    EXPECT_EQ(QRect(form->Left(), form->Top(), form->Width(), form->Height()), QRect(300, 200, 250, 150));
    form->hide();
    form->Free();
}

TEST(Forms, AScreenCentredWindowIsCentredByItsOuterSizeOnItsFirstShow)
{
    desktop::ScopedFrameExtents frame(kOffscreenFrame);
    auto* form = CreateLoadedForm<TForm>(nullptr);
    form->SetBorderStyle(TBorderStyle::bsDialog);
    // With the frame the outer size is 385 by 301, which the expected corner is worked out from.
    // Centring by the client size would put the corner 2 pixels too far right and down.
    form->SetClientSize(381, 297);
    form->SetPosition(poScreenCenter);
    form->show();
    EXPECT_EQ(form->frameGeometry().topLeft(),
              QPoint((Screen->Width() - 385) / 2, (Screen->Height() - 301) / 2));
    form->hide();
    form->Free();
}

TEST(Forms, WithoutAForecastTheFrameAnEarlierWindowGotStandsIn)
{
    desktop::ScopedFrameExtents noAnswer(std::nullopt);
    auto* earlier = CreateLoadedForm<TForm>(nullptr);
    earlier->SetBorderStyle(TBorderStyle::bsDialog);
    // This window has to be shown before the second form is, because its real frame is the only
    // source for the frame size when there is no forecast.
    earlier->show();
    // If the platform added no frame, the checks below could not tell a remembered frame from
    // none, so the test stops.
    ASSERT_NE(earlier->frameGeometry(), earlier->geometry()) << "the platform frames no window";
    EXPECT_EQ(QSize(earlier->Width(), earlier->Height()), earlier->frameGeometry().size());
    earlier->hide();

    auto* form = CreateLoadedForm<TForm>(nullptr);
    form->SetBorderStyle(TBorderStyle::bsDialog);
    form->SetClientSize(381, 297);
    form->SetPosition(poScreenCenter);
    form->show();
    EXPECT_EQ(form->frameGeometry().topLeft(),
              QPoint((Screen->Width() - 385) / 2, (Screen->Height() - 301) / 2));
    form->hide();
    form->Free();
    earlier->Free();
}
