// SPDX-License-Identifier: MIT
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
} // namespace

bool ScreenReaderListens()
{
    return g_screenReaderScopes > 0 || QAccessible::isActive();
}

ScopedScreenReader::ScopedScreenReader()
{
    ++g_screenReaderScopes;
}

ScopedScreenReader::~ScopedScreenReader()
{
    --g_screenReaderScopes;
}

void SetAccessibleTexts(QWidget* widget, const QString& name, const QString& description)
{
    if (!widget)
        return;
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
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
