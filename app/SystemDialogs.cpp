#include "app/SystemDialogs.h"

#include "device/EventWait.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
    if (folderAnswer) {
        folderAnswer->StartFolder = StartFolder;
        return folderAnswer->ChooseFolder(title);
    }
    const bool known = !StartFolder.isEmpty() && QFileInfo(StartFolder).isDir();
    EventWait::Nested wait;
    return QFileDialog::getExistingDirectory(m_owner, title, known ? StartFolder : QDir::rootPath());
}
