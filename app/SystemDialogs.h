#pragma once

#include "pictures/disk/FolderChooser.h"
#include "print/PrintDialog.h"

class QWidget;

// The platform's printer selection and folder chooser, as the window shows
// them. A script (tests, automation) may answer either one instead.
class SystemDialogs : public PrintDialog, public FolderChooser
{
public:
    explicit SystemDialogs(QWidget *owner) : m_owner(owner) {}

    bool Exec(QPrinter &printer) override;
    QString ChooseFolder(const QString &title) override;
    QString ChooseNewFolder(const QString &title) override;

    PrintDialog *printAnswer = nullptr;
    FolderChooser *folderAnswer = nullptr;

private:
    QWidget *m_owner;
};
