// SPDX-License-Identifier: MIT
#include "Dialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace vcl
{

namespace
{
// The innermost living capture, or null when boxes are really shown.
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
    // Reached only by a value outside the enumerators.
    return QMessageBox::NoIcon;
}

// All boxes pass through here. A capture takes the message first, so it works without any
// application object. Otherwise the box is shown, and exec() returns once it is closed.
void show(const QString& caption, const QString& text, TMsgDlgType type)
{
    const ShownMessage message{caption, text, type};
    if (g_capture) {
        g_capture->record(message);
        return;
    }
    // A message box is a widget and needs a QApplication; without one the text goes to the log.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        return;
    }
    QMessageBox box(iconFor(type), caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}
} // namespace

QString StandardCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    }
    return {};
}

void MessageDlg(const QString& text, TMsgDlgType type)
{
    show(StandardCaption(type), text, type);
}

// The caption is the application's name, or "Error" if that is empty.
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
    g_capture = this;
}

// Restores the outer capture, so captures must end in reverse order.
ScopedMessageCapture::~ScopedMessageCapture()
{
    g_capture = m_previous;
}

void ScopedMessageCapture::record(const ShownMessage& message)
{
    // Stored before the callback runs, so the callback finds it in messages(), and a box opened
    // from within the callback is listed after it.
    m_messages.append(message);
    if (m_whileOpen)
        m_whileOpen(message);
}

} // namespace vcl
