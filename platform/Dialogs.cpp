// SPDX-License-Identifier: MIT
#include "Dialogs.h"

#include <QCoreApplication>
#include <QApplication>
#include <QMessageBox>

namespace vcl
{

namespace
{
// The innermost capture in scope, or null when messages go to the screen. MessageDlg() and
// ShowErrorBox() both end in show(), which looks here first and hands the message to record()
// instead of opening a box.
ScopedMessageCapture* g_capture = nullptr;

QMessageBox::Icon iconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbOK:
        return QMessageBox::Ok;
    case TMsgDlgBtn::mbSave:
        return QMessageBox::Save;
    case TMsgDlgBtn::mbDiscard:
        return QMessageBox::Discard;
    case TMsgDlgBtn::mbCancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

TMsgDlgBtn show(const ShownMessage& message)
{
    // Tested before the application check below, so a capture also works where no QApplication
    // exists.
    if (g_capture)
        return g_capture->record(message);
    // Nobody can answer: the answer that changes nothing.
    const TMsgDlgBtn unanswered =
        message.buttons.contains(TMsgDlgBtn::mbCancel) ? TMsgDlgBtn::mbCancel : message.defaultButton;
    // A QMessageBox is a widget and needs a QApplication. Under a plain QCoreApplication, or with
    // no application object at all, the cast gives null and the message goes to the log.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qUtf8Printable(message.caption), qUtf8Printable(message.text));
        return unanswered;
    }
    QMessageBox box(iconFor(message.type), message.caption, message.text, QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("MessageBox"));
    for (const TMsgDlgBtn button : message.buttons)
        box.addButton(standardButton(button));
    // Qt looks the default up among the buttons already in the box, so this has to follow the loop
    // that adds them.
    box.setDefaultButton(standardButton(message.defaultButton));
    if (message.buttons.contains(TMsgDlgBtn::mbCancel))
        box.setEscapeButton(standardButton(TMsgDlgBtn::mbCancel));
    box.exec();
    // Maps the clicked button back to our own enumeration by comparing pointers.
    for (const TMsgDlgBtn button : message.buttons)
        if (box.clickedButton() && box.clickedButton() == box.button(standardButton(button)))
            return button;
    return unanswered;
}

void show(const QString& caption, const QString& text, TMsgDlgType type)
{
    show(ShownMessage{caption, text, type});
}
} // namespace

QString StandardCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QCoreApplication::translate("Dialogs", "Warning");
    case TMsgDlgType::mtError:
        return QCoreApplication::translate("Dialogs", "Error");
    case TMsgDlgType::mtInformation:
        return QCoreApplication::translate("Dialogs", "Information");
    case TMsgDlgType::mtConfirmation:
        return QCoreApplication::translate("Dialogs", "Confirm");
    }
    return {};
}

void MessageDlg(const QString& text, TMsgDlgType type)
{
    show(StandardCaption(type), text, type);
}

TMsgDlgBtn MessageDlg(const QString& text, TMsgDlgType type, const QList<TMsgDlgBtn>& buttons,
                      TMsgDlgBtn defaultButton)
{
    return show(ShownMessage{StandardCaption(type), text, type, buttons, defaultButton});
}

void ShowErrorBox(const QString& text)
{
    QString caption = QCoreApplication::applicationName();
    if (caption.isEmpty())
        caption = StandardCaption(TMsgDlgType::mtError);
    show(caption, text, TMsgDlgType::mtError);
}

ScopedMessageCapture::ScopedMessageCapture(std::function<void(const ShownMessage&)> whileOpen)
    : m_previous(g_capture)
    , m_whileOpen(std::move(whileOpen))
{
    // The initialisers have already saved the outer capture in m_previous, so overwriting the
    // pointer loses nothing. Captures must end in reverse order of their creation.
    g_capture = this;
}

ScopedMessageCapture::~ScopedMessageCapture()
{
    g_capture = m_previous;
}

// Stores the message before running the callback, and picks the answer only after it. The first
// queued answer that the message offers is used up; others keep their place. With Discard and OK
// queued, a message offering OK and Cancel takes OK and leaves Discard for a later one.
TMsgDlgBtn ScopedMessageCapture::record(const ShownMessage& message)
{
    m_messages.append(message);
    if (m_whileOpen)
        m_whileOpen(message);
    for (qsizetype i = 0; i < m_answers.size(); ++i)
        if (message.buttons.contains(m_answers[i]))
            return m_answers.takeAt(i);
    // With no fitting answer the default button is returned, even where Cancel is offered, unlike
    // the unanswered case in show().
    return message.defaultButton;
}

} // namespace vcl
