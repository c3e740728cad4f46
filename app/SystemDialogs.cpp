/*
 * Opens the platform's print and folder dialogs over the owner window, unless a scripted
 * printAnswer or folderAnswer is set; then the call goes to it and no dialog opens. Each real
 * dialog runs inside an EventWait::Nested scope.
 */
#include "app/SystemDialogs.h"

#include "device/EventWait.h"
#include "pictures/disk/DriveList.h"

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
        // The script gets the same start folder the real dialog would use.
        folderAnswer->StartFolder = StartFolder;
        return folderAnswer->ChooseFolder(title);
    }
    EventWait::Nested wait;
    return QFileDialog::getExistingDirectory(m_owner, title, DriveList::ChooserStart(StartFolder));
}

QString SystemDialogs::ChooseNewFolder(const QString &title)
{
    if (folderAnswer) {
        folderAnswer->StartFolder = StartFolder;
        return folderAnswer->ChooseNewFolder(title);
    }
    // A name typed into the file name box is a folder still to be made.
    EventWait::Nested wait;
    QFileDialog dialog(m_owner, title, DriveList::ChooserStart(StartFolder));
    // Save mode accepts a name that does not exist yet; without the overwrite check, picking an
    // existing folder is not questioned.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QStringLiteral("*"));
    // Cancel or an empty selection returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}
