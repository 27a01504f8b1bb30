// SPDX-License-Identifier: MIT
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTimer;

namespace vcl
{

/** Runs `handler` inside the application's guard: an escaping error is shown in the standard error
 *  box and the program goes on. Every handler the event loop calls goes through here. */
void RunGuarded(const std::function<void()>& handler) noexcept;

/** Shows the error being handled (call inside a catch block) in the standard error box. */
void HandleException() noexcept;

/** Connects a Qt signal to a handler that runs guarded; the signal's arguments are dropped. */
template<class Sender, class Signal>
QMetaObject::Connection Connect(Sender* sender, Signal signal, QObject* context, std::function<void()> handler)
{
    return QObject::connect(sender, signal, context, [h = std::move(handler)]() { RunGuarded(h); });
}

enum TPosition : int {
    poDesigned = 0,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

enum class TBorderStyle { bsDialog, bsToolWindow, bsSizeable };

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
};

/** A top-level window. Left/Top are the outer frame's position, Width/Height its outer size; the
 *  client size is the Qt widget's own. */
class TForm : public QDialog, public TComponent
{
    Q_OBJECT
    VCL_DECLARE_CLASS()

public:
    /** The window starts in the loading state: the derived constructor builds its controls and
     *  components as from a form description, then Loaded() and DoCreate() run (CreateForm). */
    explicit TForm(TComponent* owner);
    ~TForm() override;

    int Left() const;
    void SetLeft(int value);
    int Top() const;
    void SetTop(int value);
    int Width() const;
    void SetWidth(int value);
    int Height() const;
    void SetHeight(int value);
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientSize(int w, int h);
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& value) { setWindowTitle(value); }
    int Ctl3D() const { return m_ctl3D ? 1 : 0; }
    void SetCtl3D(int value) { m_ctl3D = value != 0; }
    int Position() const { return m_position; }
    void SetPosition(int value);
    TFont* Font() const { return m_font.get(); }

    void SetBorderStyle(TBorderStyle style);
    void SetStayOnTop(bool onTop);
    /** Keeps the window out of the taskbar; the application's own entry stands for the program. */
    void SetSkipTaskbar(bool skip);

    /** Shows the window modally and returns its modal result (mrCancel through the close box). */
    int ShowModal();
    void SetModalResult(int result);
    int ModalResult() const { return m_modalResult; }
    void Show() { show(); }
    void Hide() { hide(); }
    void Close() { close(); }

    void Loaded() override;
    /** Runs OnCreate inside the guard. */
    void DoCreate();
    /** Runs OnDestroy inside the guard, then frees the components. */
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyFont();
    void applySkipTaskbar();
    /** The frame around the client area: Qt's once the window manager has framed the window, and
     *  before that its forecast, so that sizes and places given before the first show are outer ones
     *  as well. */
    QMargins frameMargins() const;
    bool qtKnowsFrame() const;
    /** Puts the outer frame's top left corner at (left, top). */
    void placeOuter(int left, int top);
    void forgetFrameForecast();

    std::unique_ptr<TFont> m_font;
    bool m_ctl3D = true;
    int m_position = poDesigned;
    int m_modalResult = mrNone;
    bool m_shownOnce = false;
    bool m_skipTaskbar = true; // the application's own entry is the program's only one
    bool m_fixedSize = false;
    TBorderStyle m_borderStyle = TBorderStyle::bsSizeable;
    // Until the window manager has framed the window, Qt takes a position given to a created window
    // for its client area's, and one given before for its frame's.
    bool m_placedClient = false;
    mutable std::optional<std::optional<QMargins>> m_frameForecast;
    QPoint m_placed; // the position last asked for
};

/** The two phases of creating a window: construct (loading), then Loaded on its components and
 *  itself, then OnCreate. `assign` runs in between, so OnCreate finds the global reference set. */
template<class T> T* CreateLoadedForm(TComponent* owner, const std::function<void(T*)>& assign = {})
{
    auto* form = new T(owner);
    if (assign)
        assign(form);
    form->Loaded();
    form->DoCreate();
    return form;
}

/** One monitor of the desktop: the whole of it and the part that panels leave free, in the
 *  coordinates windows are placed in. */
struct TMonitor
{
    QRect BoundsRect;
    QRect WorkareaRect;
    bool Primary = false;
};

/** The primary screen, and the monitors. */
class TScreen
{
public:
    int Width() const;
    int Height() const;
    int PixelsPerInch() const { return ScreenPixelsPerInch(); }

    TMonitor PrimaryMonitor() const;
    /** The monitor that holds `point`; the primary one when no monitor does. */
    TMonitor MonitorFromPoint(const QPoint& point) const;
    /** The monitor that holds the centre of the window's outer frame; the primary one for none. */
    TMonitor MonitorFromWindow(const TForm* form) const;
};
extern TScreen* Screen;

/** The application object: owns the forms, runs the event loop until the main form closes, and
 *  keeps the program's one taskbar entry, titled with Title. */
class TApplication : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    /** Creates a form into `ref`, a reference that must outlive the form: DestroyForms sets it
     *  back to null as soon as it has freed the form, so no later handler finds a freed form there. */
    template<class T> void CreateForm(T*& ref)
    {
        T* form = CreateLoadedForm<T>(this, [&ref](T* f) { ref = f; });
        if (!m_mainForm)
            m_mainForm = form;
        m_forms.push_back(form);
        m_references.emplace(form, [&ref, form] {
            if (ref == form)
                ref = nullptr;
        });
    }

    TForm* MainForm() const { return m_mainForm; }
    /** A form created so far, by its Name. */
    TForm* FindForm(const QString& name) const;
    /** Shows the main form and dispatches events until it closes. */
    void Run();
    /** Ends the event loop, also from inside modal loops. */
    void Terminate();
    bool Terminated() const { return m_terminated; }
    void ProcessMessages();

    QString Title() const { return m_title; }
    void SetTitle(const QString& title);

    void Minimize();
    void Restore();
    bool IsMinimized() const { return m_minimized; }

    /** Announcements, so that what stands for the program elsewhere (a tray icon) follows it
     *  without asking: each runs once a change has been made, never for a call that changes nothing. */
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TNotifyEvent OnTitleChange;
    /** Makes the most recently active visible and enabled window the foreground window. */
    void BringToFront();
    /** The native id of the window behind the taskbar entry (0 when there is none). */
    quintptr Handle() const;

    /** Shows the error being handled in the standard error box. */
    void HandleException(TObject* sender);

    /** Frees the forms in the reverse order of creation. */
    void DestroyForms();

    /** Ends the program the normal way from outside (a signal, the session's end): every modal
     *  window is closed first, innermost first, then the main form closes as by its close box. */
    void CloseMainForm();

    /** Called by the main form when it closes. */
    void MainFormClosed();

private:
    class TaskbarWindow;
    void showTaskbarEntry();

    TForm* m_mainForm = nullptr;
    std::vector<TForm*> m_forms;
    /** Sets each created form's reference back to null. */
    std::unordered_map<TForm*, std::function<void()>> m_references;
    QString m_title;
    bool m_minimized = false;
    bool m_terminated = false;
    std::unique_ptr<TaskbarWindow> m_taskbar;
};
extern TApplication* Application;

/** Resolves a reference to another window's component, written "Form.Component" as a form
 *  description names it; null while that window does not exist. */
TComponent* FindGlobalComponent(const QString& reference);

/** A timer component: Interval in ms, Enabled, OnTimer run inside the guard. Precise, so a
 *  once-a-second display neither repeats nor skips a second. */
class TTimer : public TComponent
{
    VCL_DECLARE_CLASS()

public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int ms);
    /** Runs OnTimer as the timer would (for tests and for immediate ticks). */
    void Fire();

    /** Ticks `offsetMs` after each whole second of the clock (for an interval of whole seconds):
     *  a display that shows the seconds then never shows one twice or skips one, whatever the
     *  jitter of the event loop. Each start finds the phase again, and so does the first tick after
     *  the wall clock has stepped against the monotonic clock (a resume, NTP, a hand-set clock). */
    void SetSecondAligned(int offsetMs);
    /** How long a start waits for its first tick, in ms. */
    int FirstTickDelay() const;
    /** What each timeout of the running timer does: realign if the clock has stepped, then OnTimer.
     *  Tests call it in place of waiting for the timeout. */
    void Elapse();
    /** The wait the timer was last started with, in ms: the first tick's delay after a start or a
     *  realignment, otherwise the interval; -1 while it does not run. */
    int NextTickDelay() const;

    TNotifyEvent OnTimer;

private:
    void update();
    bool aligned() const;
    void startAligned(bool afterTick);
    /** The wall clock's millisecond within its second, less the monotonic clock's, modulo one second. */
    static int clockPhase();

    std::unique_ptr<QTimer> m_timer;
    std::unique_ptr<QTimer> m_phase;
    bool m_enabled = true;
    int m_interval = 1000;
    int m_alignOffset = -1;
    int m_alignedPhase = 0; // clockPhase() when the ticks were last lined up
};

} // namespace vcl
