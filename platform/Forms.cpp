// SPDX-License-Identifier: MIT
#include "Forms.h"

#include "Accessibility.h"
#include "DateTime.h"
#include "Desktop.h"
#include "Dialogs.h"
#include "TypInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace vcl
{

namespace
{
TScreen g_screen;
}
// The screen is there before any application object: a window can be placed without one.
TScreen* Screen = &g_screen;
TApplication* Application = nullptr;

namespace
{
QString currentErrorText()
{
    try {
        throw;
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void registerForm(TMetaClass& meta)
{
    meta.AddProperty(OrdProperty<TForm>(QStringLiteral("Left"), tkInteger, &TForm::Left, &TForm::SetLeft));
    meta.AddProperty(OrdProperty<TForm>(QStringLiteral("Top"), tkInteger, &TForm::Top, &TForm::SetTop));
    meta.AddProperty(OrdProperty<TForm>(QStringLiteral("Width"), tkInteger, &TForm::Width, &TForm::SetWidth));
    meta.AddProperty(OrdProperty<TForm>(QStringLiteral("Height"), tkInteger, &TForm::Height, &TForm::SetHeight));
    meta.AddProperty(StrProperty<TForm>(QStringLiteral("Caption"), &TForm::Caption, &TForm::SetCaption));
    meta.AddProperty(OrdProperty<TForm>(QStringLiteral("Ctl3D"), tkEnumeration, &TForm::Ctl3D, &TForm::SetCtl3D));
    meta.AddProperty(
        OrdProperty<TForm>(QStringLiteral("Position"), tkEnumeration, &TForm::Position, &TForm::SetPosition));
    meta.AddProperty(ClassProperty(QStringLiteral("Font")));
}
} // namespace

void HandleException() noexcept
{
    try {
        const QString text = currentErrorText();
        ShowErrorBox(text);
    } catch (...) {
        qWarning("error while reporting an error");
    }
}

void RunGuarded(const std::function<void()>& handler) noexcept
{
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        if (Application)
            Application->HandleException(nullptr);
        else
            HandleException();
    }
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TForm, TComponent, registerForm)

TForm::TForm(TComponent* owner)
    : QDialog(nullptr)
    , TComponent(owner)
    , m_font(std::make_unique<TFont>())
{
    BeginLoading();
    m_font->OnChange = [this](TObject*) { applyFont(); };
    applyFont();
}

TForm::~TForm()
{
    m_font->OnChange = nullptr;
    OnCreate = nullptr;
    OnDestroy = nullptr;
    OnShow = nullptr;
    OnHide = nullptr;
}

namespace
{
// Qt's rectangles overflow near the ends of int: a damaged stored position is brought within the
// largest extent Qt gives a widget, where it is off every screen all the same.
int toCoordinate(int value)
{
    return qBound(-QWIDGETSIZE_MAX, value, QWIDGETSIZE_MAX);
}

int clientExtent(int outer, int frame)
{
    return static_cast<int>(std::clamp<qint64>(qint64(outer) - frame, 0, QWIDGETSIZE_MAX));
}

// The frame the window manager last gave a window of each border style: the forecast for a window
// it will not describe before mapping it.
std::optional<QMargins> g_lastFrame[3];
} // namespace

bool TForm::qtKnowsFrame() const
{
    return frameGeometry() != geometry();
}

QMargins TForm::frameMargins() const
{
    const auto style = static_cast<int>(m_borderStyle);
    if (qtKnowsFrame()) {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        g_lastFrame[style] = known;
        return known;
    }
    if (!m_frameForecast)
        m_frameForecast = desktop::RequestFrameExtents(const_cast<TForm*>(this));
    if (*m_frameForecast)
        return **m_frameForecast;
    return g_lastFrame[style].value_or(QMargins());
}

void TForm::forgetFrameForecast()
{
    m_frameForecast.reset();
}

void TForm::placeOuter(int left, int top)
{
    left = toCoordinate(left);
    top = toCoordinate(top);
    if (!qtKnowsFrame() && testAttribute(Qt::WA_WState_Created)) {
        const QMargins frame = frameMargins();
        move(toCoordinate(left + frame.left()), toCoordinate(top + frame.top()));
        m_placedClient = true;
    } else {
        move(left, top);
        m_placedClient = false;
    }
}

// Where the window system keeps positions to itself, what Qt reports is a guess of its own (the
// frame at 0,0 less the decorations); the place the program asked for is the only one there is.
int TForm::Left() const
{
    if (!desktop::ReportsWindowPlacement())
        return m_placed.x();
    if (m_placedClient && !qtKnowsFrame())
        return x() - frameMargins().left();
    return x();
}

void TForm::SetLeft(int value)
{
    const int top = Top();
    m_placed = QPoint(toCoordinate(value), top);
    placeOuter(value, top);
}

int TForm::Top() const
{
    if (!desktop::ReportsWindowPlacement())
        return m_placed.y();
    if (m_placedClient && !qtKnowsFrame())
        return y() - frameMargins().top();
    return y();
}

void TForm::SetTop(int value)
{
    const int left = Left();
    m_placed = QPoint(left, toCoordinate(value));
    placeOuter(left, value);
}

int TForm::Width() const
{
    const QMargins frame = frameMargins();
    return width() + frame.left() + frame.right();
}

void TForm::SetWidth(int value)
{
    const QMargins frame = frameMargins();
    const int client = clientExtent(value, frame.left() + frame.right());
    if (m_fixedSize)
        setFixedWidth(client);
    else
        resize(client, height());
}

int TForm::Height() const
{
    const QMargins frame = frameMargins();
    return height() + frame.top() + frame.bottom();
}

void TForm::SetHeight(int value)
{
    const QMargins frame = frameMargins();
    const int client = clientExtent(value, frame.top() + frame.bottom());
    if (m_fixedSize)
        setFixedHeight(client);
    else
        resize(width(), client);
}

void TForm::SetClientSize(int w, int h)
{
    if (m_fixedSize)
        setFixedSize(w, h);
    else
        resize(w, h);
}

void TForm::SetPosition(int value)
{
    m_position = value;
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    forgetFrameForecast();
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (style) {
    case TBorderStyle::bsDialog:
        m_fixedSize = true;
        break;
    case TBorderStyle::bsToolWindow:
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        m_fixedSize = true;
        break;
    case TBorderStyle::bsSizeable:
        flags = Qt::Window;
        m_fixedSize = false;
        break;
    }
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    if (m_fixedSize)
        setFixedSize(size());
    else
        setMinimumSize(0, 0), setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::SetStayOnTop(bool onTop)
{
    forgetFrameForecast();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

void TForm::SetSkipTaskbar(bool skip)
{
    m_skipTaskbar = skip;
    applySkipTaskbar();
}

void TForm::applySkipTaskbar()
{
    if (m_skipTaskbar && isVisible())
        desktop::SetSkipTaskbar(this, true);
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    exec();
    const int result = m_modalResult == mrNone ? mrCancel : m_modalResult;
    m_modalResult = result;
    return result;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && isVisible())
        done(result);
}

void TForm::Loaded()
{
    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->Loaded();
    TComponent::Loaded();
}

void TForm::DoCreate()
{
    if (OnCreate)
        RunGuarded([this] { OnCreate(this); });
}

void TForm::BeforeDestruction()
{
    if (OnDestroy)
        RunGuarded([this] { OnDestroy(this); });
    TComponent::BeforeDestruction();
}

void TForm::applyFont()
{
    setFont(m_font->ToQFont());
}

void TForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        if (!m_shownOnce && (m_position == poScreenCenter || m_position == poDesktopCenter) && Screen) {
            m_shownOnce = true;
            SetLeft(qMax(0, (Screen->Width() - Width()) / 2));
            SetTop(qMax(0, (Screen->Height() - Height()) / 2));
        }
        m_shownOnce = true;
        if (OnShow)
            RunGuarded([this] { OnShow(this); });
    }
    QDialog::showEvent(event);
    if (m_skipTaskbar)
        QTimer::singleShot(0, this, [this] { applySkipTaskbar(); });
}

void TForm::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous() && OnHide)
        RunGuarded([this] { OnHide(this); });
    QDialog::hideEvent(event);
}

void TForm::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted() && Application && Application->MainForm() == this)
        Application->MainFormClosed();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A window closes through its close box or its own buttons, never on Escape.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
namespace
{
bool hasScreens()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen();
}

TMonitor monitorOf(const QScreen* s)
{
    return TMonitor{s->geometry(), s->availableGeometry(), s == QGuiApplication::primaryScreen()};
}
} // namespace

int TScreen::Width() const
{
    return PrimaryMonitor().BoundsRect.width();
}

int TScreen::Height() const
{
    return PrimaryMonitor().BoundsRect.height();
}

TMonitor TScreen::PrimaryMonitor() const
{
    if (hasScreens())
        return monitorOf(QGuiApplication::primaryScreen());
    const QRect fallback(0, 0, 1024, 768);
    return TMonitor{fallback, fallback, true};
}

TMonitor TScreen::MonitorFromPoint(const QPoint& point) const
{
    if (!hasScreens())
        return PrimaryMonitor();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary->geometry().contains(point))
        return monitorOf(primary);
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().contains(point))
            return monitorOf(s);
    }
    return monitorOf(primary);
}

TMonitor TScreen::MonitorFromWindow(const TForm* form) const
{
    if (!form)
        return PrimaryMonitor();
    const QRect outer(form->Left(), form->Top(), form->Width(), form->Height());
    return MonitorFromPoint(outer.center());
}

// ---------------------------------------------------------------------------------------------
/** The program's taskbar entry: a window of its own, iconified, titled with the application's title.
 *  When the user restores it, the program's windows come forward and the entry iconifies again. */
class TApplication::TaskbarWindow : public QWidget
{
public:
    explicit TaskbarWindow(TApplication* app)
        : m_app(app)
    {
        setObjectName(QStringLiteral("TaskbarEntry"));
        setAttribute(Qt::WA_DeleteOnClose, false);
        // A screen reader knows the entry by the program's name, not by its title, which may change
        // every second.
        SetAccessibleTexts(this, QGuiApplication::applicationDisplayName());
        resize(1, 1);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized) && isVisible()) {
            QTimer::singleShot(0, this, [this] {
                RunGuarded([this] {
                    m_app->Restore();
                    m_app->BringToFront();
                });
                showMinimized();
            });
        }
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Closing the taskbar entry closes the program like the main window's close box.
        event->ignore();
        if (TForm* main = m_app->MainForm())
            QTimer::singleShot(0, main, [main] { main->close(); });
    }

private:
    TApplication* m_app;
};

namespace
{
/** Calls back, once, just after the watched widget's first paint event, then removes itself. */
class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QWidget* watched, std::function<void()> then)
        : QObject(watched)
        , m_then(std::move(then))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            // After the painting is done and shown, not inside it.
            QTimer::singleShot(0, parent(), std::exchange(m_then, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};
} // namespace

VCL_DEFINE_CLASS(TApplication, TComponent, NoProperties)

TApplication::TApplication()
    : TComponent(nullptr)
{
    Application = this;
    Screen = &g_screen;
    TComponent::SetDestructionErrorHandler([] { vcl::HandleException(); });
}

TApplication::~TApplication()
{
    DestroyForms();
    m_taskbar.reset();
    TComponent::SetDestructionErrorHandler({});
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // The entry restores the program when the user un-minimises it, which only a window system that
    // reports a window's minimised state lets it notice; elsewhere it would ask for minimise forever.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !m_taskbar
        && desktop::ReportsWindowPlacement()) {
        m_taskbar = std::make_unique<TaskbarWindow>(this);
        m_taskbar->setWindowTitle(m_title);
    }
}

void TApplication::Run()
{
    if (m_terminated || !m_mainForm)
        return;
    m_mainForm->show();
    if (m_taskbar) {
        // The taskbar entry is made once the main form has first painted: making its window first
        // would keep the main form blank a few milliseconds longer at start. A form that is slow
        // to paint does not keep the entry away for longer than a second.
        auto* watcher = new FirstPaintWatcher(m_mainForm, [this] { showTaskbarEntry(); });
        QTimer::singleShot(1000, watcher, [this] { showTaskbarEntry(); });
    }
    if (!m_terminated)
        QApplication::exec();
}

void TApplication::showTaskbarEntry()
{
    if (m_taskbar && !m_terminated && !m_taskbar->isVisible()) {
        m_taskbar->showMinimized();
        desktop::ClearEmptyTitle(m_taskbar.get());
    }
}

void TApplication::Terminate()
{
    m_terminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::SetTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    if (m_taskbar) {
        // The title changes every second; the program has no use for hearing of its own change.
        if (!desktop::WriteTitleQuietly(m_taskbar.get(), title)) {
            // Qt skips a title equal to its own record, which the quiet writes leave behind.
            if (m_taskbar->windowTitle() == title)
                m_taskbar->setWindowTitle(QString());
            m_taskbar->setWindowTitle(title);
        }
    }
    if (OnTitleChange)
        OnTitleChange(this);
}

void TApplication::Minimize()
{
    if (m_minimized)
        return;
    m_minimized = true;
    for (TForm* form : m_forms) {
        if (form->isVisible()) {
            form->setProperty("vclHiddenByMinimize", true);
            // Without an entry of our own the window system's list is the way back, so the windows
            // are minimised into it rather than hidden.
            if (m_taskbar)
                form->hide();
            else
                form->showMinimized();
        }
    }
    if (OnMinimize)
        OnMinimize(this);
}

void TApplication::Restore()
{
    if (!m_minimized)
        return;
    m_minimized = false;
    for (TForm* form : m_forms) {
        if (form->property("vclHiddenByMinimize").toBool()) {
            form->setProperty("vclHiddenByMinimize", QVariant());
            if (m_taskbar)
                form->show();
            else
                form->showNormal();
        }
    }
    if (OnRestore)
        OnRestore(this);
}

void TApplication::BringToFront()
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        target = m_mainForm;
    if (target && target->isVisible() && target->isEnabled())
        desktop::SetForegroundWidget(target);
}

TForm* TApplication::FindForm(const QString& name) const
{
    for (TForm* form : m_forms) {
        if (form->Name().compare(name, Qt::CaseInsensitive) == 0)
            return form;
    }
    return nullptr;
}

TComponent* FindGlobalComponent(const QString& reference)
{
    const qsizetype dot = reference.indexOf(u'.');
    if (!Application || dot < 0)
        return nullptr;
    TForm* form = Application->FindForm(reference.left(dot));
    return form ? form->FindComponent(reference.mid(dot + 1)) : nullptr;
}

quintptr TApplication::Handle() const
{
    return m_taskbar ? m_taskbar->winId() : 0;
}

void TApplication::HandleException(TObject*)
{
    vcl::HandleException();
}

void TApplication::DestroyForms()
{
    while (!m_forms.empty()) {
        TForm* form = m_forms.back();
        m_forms.pop_back();
        if (form == m_mainForm)
            m_mainForm = nullptr;
        // Its reference is cleared as soon as it is freed: the error box of a later form's failed
        // store runs an event loop, and its handlers (the main form's timer) must find no form
        // there rather than a freed one.
        auto reference = m_references.extract(form);
        const auto forget = [&reference] {
            if (reference)
                reference.mapped()();
        };
        try {
            form->Free();
            forget();
        } catch (...) {
            forget();
            HandleException(nullptr);
        }
    }
}

void TApplication::CloseMainForm()
{
    // Each closed modal window's loop returns once control gets back to it; the main form's close
    // then ends every loop that is left.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    if (m_mainForm)
        m_mainForm->close();
    else
        Terminate();
}

void TApplication::MainFormClosed()
{
    Terminate();
}

// ---------------------------------------------------------------------------------------------
VCL_DEFINE_CLASS(TTimer, TComponent, NoProperties)

TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
{
    if (QCoreApplication::instance()) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { Elapse(); });
        m_phase = std::make_unique<QTimer>();
        m_phase->setTimerType(Qt::PreciseTimer);
        m_phase->setSingleShot(true);
        QObject::connect(m_phase.get(), &QTimer::timeout, m_phase.get(), [this] { Elapse(); });
    }
    update();
}

TTimer::~TTimer()
{
    OnTimer = nullptr;
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void TTimer::SetInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    update();
}

void TTimer::Fire()
{
    if (OnTimer)
        RunGuarded([this] { OnTimer(this); });
}

void TTimer::SetSecondAligned(int offsetMs)
{
    m_alignOffset = offsetMs;
    update();
}

int TTimer::FirstTickDelay() const
{
    if (m_alignOffset < 0 || m_interval % 1000 != 0)
        return m_interval;
    const auto msOfSecond = static_cast<int>(TimeToMSecs(Time()) % 1000);
    return (1000 - msOfSecond + m_alignOffset) % 1000;
}

namespace
{
// Below this the two clocks disagree only by their rounding and the time between the two readings.
constexpr int kStepToleranceMs = 10;
} // namespace

void TTimer::Elapse()
{
    if (!m_enabled)
        return;
    if (m_timer && aligned()) {
        if (!m_timer->isActive()) {
            // The first tick after a start: from here the periodic timer keeps the phase, as a precise
            // timer schedules each timeout from the previous one, not from when the handler ran.
            m_phase->stop();
            m_timer->start(m_interval);
        }
        // The timers run on the monotonic clock, so a step of the wall clock leaves every later tick
        // off its second until the ticks are lined up again. A step of whole seconds needs nothing.
        const int drift = (clockPhase() - m_alignedPhase + 1500) % 1000 - 500;
        if (std::abs(drift) > kStepToleranceMs)
            startAligned(true);
    }
    Fire();
}

int TTimer::NextTickDelay() const
{
    if (!m_timer)
        return -1;
    if (m_phase->isActive())
        return m_phase->interval();
    return m_timer->isActive() ? m_timer->interval() : -1;
}

bool TTimer::aligned() const
{
    return m_alignOffset >= 0 && m_interval % 1000 == 0;
}

void TTimer::startAligned(bool afterTick)
{
    m_timer->stop();
    m_alignedPhase = clockPhase();
    int delay = FirstTickDelay();
    // A tick that has just shown this second is not followed by another one within it.
    if (afterTick && delay <= m_alignOffset)
        delay += 1000;
    m_phase->start(delay);
}

int TTimer::clockPhase()
{
    const std::int64_t monotonic = MonotonicMs();
    const std::int64_t wall = TimeToMSecs(Time());
    return static_cast<int>(((wall - monotonic) % 1000 + 1000) % 1000);
}

void TTimer::update()
{
    if (!m_timer)
        return;
    m_phase->stop();
    m_timer->stop();
    if (!m_enabled || m_interval <= 0)
        return;
    if (aligned())
        startAligned(false);
    else
        m_timer->start(m_interval);
}

} // namespace vcl
