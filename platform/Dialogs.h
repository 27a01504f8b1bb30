// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace vcl
{

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

/** The buttons a question box may offer. */
enum class TMsgDlgBtn { mbOK, mbSave, mbDiscard, mbCancel };

/** The platform's standard caption of a box of that type ("Warning", "Error", ...). */
QString StandardCaption(TMsgDlgType type);

/** A modal message box with the icon of its type, the standard caption and one OK button.
 *  Runs the event loop (timers keep ticking) until the user closes it. */
void MessageDlg(const QString& text, TMsgDlgType type);

/** A modal question with `buttons` in the platform's order and texts; Enter presses `defaultButton`,
 *  and Escape and the close box press Cancel where it is offered. Returns the button pressed. */
TMsgDlgBtn MessageDlg(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                      TMsgDlgBtn defaultButton);

/** The application's standard error box: the error's text and OK. */
void ShowErrorBox(const QString& text);

struct ShownMessage
{
    QString caption;
    QString text;
    TMsgDlgType type;
    /** OK alone for a message; the buttons offered for a question. */
    QList<TMsgDlgBtn> buttons = {TMsgDlgBtn::mbOK};
    TMsgDlgBtn defaultButton = TMsgDlgBtn::mbOK;
};

/** For tests without a person at the screen: while one lives, message boxes are recorded and
 *  answered at once instead of being shown: with the answers given by answerNext(), in turn, and
 *  otherwise with the box's default button, as Enter would (OK for a message). An optional callback
 *  runs at the moment a box would be open (what a user could do meanwhile, such as a timer firing);
 *  it may give the answer. */
class ScopedMessageCapture
{
public:
    explicit ScopedMessageCapture(std::function<void(const ShownMessage&)> whileOpen = {});
    ~ScopedMessageCapture();
    ScopedMessageCapture(const ScopedMessageCapture&) = delete;
    ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;

    const QList<ShownMessage>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }
    /** The answer to the next box that offers `button`; answers queue up. */
    void answerNext(TMsgDlgBtn button) { m_answers.append(button); }
    /** Called by the platform for each box; returns the button that answers it. */
    TMsgDlgBtn record(const ShownMessage& message);

private:
    ScopedMessageCapture* m_previous;
    QList<ShownMessage> m_messages;
    QList<TMsgDlgBtn> m_answers;
    std::function<void(const ShownMessage&)> m_whileOpen;
};

} // namespace vcl
