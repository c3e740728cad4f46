#include "app/MessageBoxPrompt.h"

#include <QMessageBox>

QString MessageBoxPrompt::Title() const
{
    return m_parent ? m_parent->windowTitle() : QStringLiteral("Vimbrola");
}

void MessageBoxPrompt::Message(const QString &text)
{
    QMessageBox::information(m_parent, Title(), text);
}

bool MessageBoxPrompt::OkCancel(const QString &text)
{
    return QMessageBox::question(m_parent, Title(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

bool MessageBoxPrompt::YesNo(const QString &text)
{
    return QMessageBox::question(m_parent, Title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}
