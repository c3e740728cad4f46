#pragma once

#include "pictures/disk/CopySelection.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class FolderChooser;
class Prompt;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWindow;

// frmCopySelect: copies a range of the Disk tab folder's pictures, chosen by
// file number or by date and time, into another folder. Modeless; filled
// from the Disk tab's folder when shown, and again when the operator comes
// back to it after that folder or its pictures changed.
class CopySelectDialog : public QDialog
{
    Q_OBJECT
public:
    CopySelectDialog(Prompt &prompt, FolderChooser &chooser, std::function<QString()> folder,
                     QWidget *parent = nullptr);

    CopySelection &selection() { return m_selection; }
    void Fill();

    QLineEdit *txtSerial = nullptr;
    QComboBox *comStart = nullptr;
    QComboBox *comStartFilename = nullptr;
    QComboBox *comStartTimeDate = nullptr;
    QComboBox *comEndFilename = nullptr;
    QComboBox *comEndTimeDate = nullptr;
    QComboBox *comEnd = nullptr;
    QLineEdit *txtFiles = nullptr;
    QLineEdit *txtTargetDir = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdCopyFiles = nullptr;
    QPushButton *CmdClose = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildForm();
    void ShowSelection();
    void FocusChanged(QWindow *window);

    CopySelection m_selection;
    std::function<QString()> m_folder;
    QPointer<QWindow> m_lastFocus;
};
