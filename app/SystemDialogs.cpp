#include "app/SystemDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>

bool SystemDialogs::Exec(QPrinter &printer)
{
    if (printAnswer)
        return printAnswer->Exec(printer);
    QPrintDialog dialog(&printer, m_owner);
    return dialog.exec() == QDialog::Accepted;
}

QString SystemDialogs::ChooseFolder(const QString &title)
{
    if (folderAnswer)
        return folderAnswer->ChooseFolder(title);
    return QFileDialog::getExistingDirectory(m_owner, title, QDir::rootPath());
}
