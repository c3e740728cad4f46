#pragma once

#include "pictures/disk/FolderCopy.h"

#include <QObject>
#include <QString>
#include <QStringList>

class AuditLog;
class FolderChooser;
class Prompt;

// The range dialog frmCopySelect without its widgets: the folder's pictures
// in six parallel lists, a start and an end position that always keep
// end >= start, the count, the destination and the copy.
class CopySelection : public QObject
{
    Q_OBJECT
public:
    CopySelection(Prompt &prompt, FolderChooser &chooser, QObject *parent = nullptr);

    // Each time the dialog becomes the active window, from the Disk tab's
    // folder: lists rebuilt, range, count and destination cleared.
    void Fill(const QString &folder);
    // The operator comes back to the dialog: the lists are filled again only
    // when the folder or its pictures changed meanwhile, so a range chosen
    // before a trip to the folder chooser or the main window stays.
    // True when they were.
    bool Refresh(const QString &folder);

    // An entry chosen in comStartFilename / comStartTimeDate, or in
    // comEndFilename / comEndTimeDate.
    void ChooseStart(int position);
    void ChooseEnd(int position);
    int StartPosition() const { return m_start; }
    int EndPosition() const { return m_end; }

    void UpdateCopyCount();
    // Command1 ("Select Dir").
    void SelectDir();
    // The destination typed into txtTargetDir; with a range it enables
    // cmdCopyFiles as Select Dir does.
    void SetTargetDir(const QString &text);
    // cmdCopyFiles ("Copy Files"). Refuses, saying why, without a full range
    // or without a destination folder.
    CopyOutcome CopyFiles();

    QString SourceFolder() const { return m_folder; }
    // Where each copy is recorded; none when no audit log is kept.
    AuditLog *Audit = nullptr;

    QString txtSerial;
    QStringList comStart;
    QStringList comStartFilename;
    QStringList comStartTimeDate;
    QStringList comEndFilename;
    QStringList comEndTimeDate;
    QStringList comEnd;
    QString txtFiles;
    QString txtTargetDir;
    bool cmdCopyFilesEnabled = false;

Q_SIGNALS:
    void changed();
    // A copy run ended; the text says how many pictures were copied.
    void copied(const QString &summary);

private:
    Prompt &m_prompt;
    FolderChooser &m_chooser;
    QString m_folder;
    int m_start = -1;
    int m_end = -1;
};
