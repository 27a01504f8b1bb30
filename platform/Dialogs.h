// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace vcl
{

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

/** The platform's standard caption of a box of that type ("Warning", "Error", ...). */
QString StandardCaption(TMsgDlgType type);

/** A modal message box with the icon of its type, the standard caption and one OK button.
 *  Runs the event loop (timers keep ticking) until the user closes it. */
void MessageDlg(const QString& text, TMsgDlgType type);

/** The application's standard error box: the error's text and OK. */
void ShowErrorBox(const QString& text);

struct ShownMessage
{
    QString caption;
    QString text;
    TMsgDlgType type;
};

/** For tests without a person at the screen: while one lives, message boxes are recorded and
 *  answered with OK at once instead of being shown. An optional callback runs at the moment a box
 *  would be open (what a user could do meanwhile, such as a timer firing). */
class ScopedMessageCapture
{
public:
    explicit ScopedMessageCapture(std::function<void(const ShownMessage&)> whileOpen = {});
    ~ScopedMessageCapture();
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;

    const QList<ShownMessage>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }
    /** Called by the platform for each box. */
    void record(const ShownMessage& message);

private:
    ScopedMessageCapture* m_previous;
    QList<ShownMessage> m_messages;
    std::function<void(const ShownMessage&)> m_whileOpen;
};

} // namespace vcl
