#include "app/SystemDialogs.h"

#include "device/EventWait.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>

bool SystemDialogs::Exec(QPrinter &printer)
{
    if (printAnswer)
        return printAnswer->Exec(printer);
    // Events handled in the dialog wait their turn behind a running operation.
    EventWait::Nested wait;
    QPrintDialog dialog(&printer, m_owner);
    return dialog.exec() == QDialog::Accepted;
}

QString SystemDialogs::ChooseFolder(const QString &title)
{
    if (folderAnswer)
        return folderAnswer->ChooseFolder(title);
    EventWait::Nested wait;
    return QFileDialog::getExistingDirectory(m_owner, title, QDir::rootPath());
}
