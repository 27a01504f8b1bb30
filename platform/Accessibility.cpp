// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace vcl
{

namespace
{
constexpr char AlertProperty[] = "vclAccessibleAlert";
int g_screenReaderScopes = 0;

QAccessibleInterface* alertFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || !widget->property(AlertProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::AlertMessage);
}

constexpr char PendingNameProperty[] = "vclAccessibleNameToSet";
constexpr char PendingDescriptionProperty[] = "vclAccessibleDescriptionToSet";

void applyTexts(QWidget* widget, const QString& name, const QString& description)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

/** Gives every widget the texts kept for it while no screen reader listened. */
void applyPendingTexts()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant name = widget->property(PendingNameProperty);
        if (!name.isValid())
            continue;
        const QString description = widget->property(PendingDescriptionProperty).toString();
        widget->setProperty(PendingNameProperty, QVariant());
        widget->setProperty(PendingDescriptionProperty, QVariant());
        applyTexts(widget, name.toString(), description);
    }
}

/** Whether Qt has told that a screen reader listens. Kept here so that setting a text asks Qt
 *  nothing: the first question makes Qt set up its bridge to the screen reader, which the program
 *  would otherwise wait for before its first window is drawn. */
bool g_readerKnown = false;

class ActivationWatch final : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        g_readerKnown = active;
        if (active)
            applyPendingTexts();
    }
};

void watchActivation()
{
    static ActivationWatch* const watch = [] {
        auto* w = new ActivationWatch;
        QAccessible::installActivationObserver(w);
        return w;
    }();
    (void)watch;
}
} // namespace

bool ScreenReaderListens()
{
    if (g_screenReaderScopes > 0)
        return true;
    const bool active = QAccessible::isActive();
    // Active before the watch was there to hear of it: the texts kept aside are given now.
    if (active && !g_readerKnown) {
        g_readerKnown = true;
        applyPendingTexts();
    }
    return active;
}

ScopedScreenReader::ScopedScreenReader()
{
    ++g_screenReaderScopes;
    applyPendingTexts();
}

ScopedScreenReader::~ScopedScreenReader()
{
    --g_screenReaderScopes;
}

void SetAccessibleTexts(QWidget* widget, const QString& name, const QString& description)
{
    if (!widget)
        return;
    if (g_screenReaderScopes > 0 || g_readerKnown) {
        applyTexts(widget, name, description);
        return;
    }
    // Kept on the widget until a screen reader listens: each text set makes Qt build and keep the
    // widget's accessible description, which for the windows made at start held the first drawing
    // back by several milliseconds, for nobody.
    watchActivation();
    widget->setProperty(PendingNameProperty, name);
    widget->setProperty(PendingDescriptionProperty, description);
}

void SetAccessibleAlert(QWidget* widget)
{
    static const bool installed = [] {
        QAccessible::installFactory(alertFactory);
        return true;
    }();
    (void)installed;
    if (widget)
        widget->setProperty(AlertProperty, true);
}

void AnnounceAlert(QWidget* widget)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace vcl
