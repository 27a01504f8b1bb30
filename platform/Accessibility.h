// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace vcl
{

/** What a screen reader says of `widget`: its name and its description (empty: Qt's own, the
 *  tooltip). A text that is already the widget's is not set again, so nothing is announced. */
void SetAccessibleTexts(QWidget* widget, const QString& name, const QString& description = QString());

/** Whether a screen reader listens now: what only one would hear is not worked out otherwise. */
bool ScreenReaderListens();

/** Makes ScreenReaderListens() true for its scope: for tests on a platform that has no screen
 *  reader to talk to. */
class ScopedScreenReader
{
public:
    ScopedScreenReader();
    ~ScopedScreenReader();
    ScopedScreenReader(const ScopedScreenReader&) = delete;
    ScopedScreenReader& operator=(const ScopedScreenReader&) = delete;
};

/** Makes a screen reader present the window `widget` as an alert. Call before the window is first
 *  shown or read by a screen reader: the role is fixed when Qt first describes the window. */
void SetAccessibleAlert(QWidget* widget);
/** Tells a screen reader that the alert `widget` has come up, with Qt's Alert event. */
void AnnounceAlert(QWidget* widget);

} // namespace vcl
