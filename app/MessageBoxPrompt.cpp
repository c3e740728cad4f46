#include "app/MessageBoxPrompt.h"

#include "device/EventWait.h"

#include <QMessageBox>

// A message box runs its own event loop: clicks handled in it are events
// during a wait, as in any other wait of an operation, so they queue their
// work instead of cutting into the operation that asked.

QString MessageBoxPrompt::Title() const
{
    return m_parent ? m_parent->windowTitle() : QStringLiteral("Vimbrola");
}

void MessageBoxPrompt::Message(const QString &text)
{
    EventWait::Nested wait;
    QMessageBox::information(m_parent, Title(), text);
}

bool MessageBoxPrompt::OkCancel(const QString &text)
{
    EventWait::Nested wait;
    return QMessageBox::question(m_parent, Title(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

bool MessageBoxPrompt::YesNo(const QString &text)
{
    EventWait::Nested wait;
    return QMessageBox::question(m_parent, Title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}
