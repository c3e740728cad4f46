#pragma once

#include <QString>
#include <QStringList>

class FolderChooser;
class Prompt;

// What a copy run did. A run stops at the first file that cannot be
// copied; the files before it are complete copies, that one is not there.
struct CopyOutcome
{
    int copied = 0;
    bool cancelled = false;
    bool sameFolder = false;
    QString failedFile;
    QString error;
    bool ok() const { return !cancelled && failedFile.isEmpty(); }
};

// Copies saved pictures from the Disk tab's folder into another folder,
// replacing files of the same names there. Each file is written under a
// temporary name and renamed when complete, so a full medium or a pulled
// stick never leaves a cut picture behind.
class FolderCopy
{
public:
    static CopyOutcome CopyFiles(const QString &sourceFolder, const QStringList &names,
                                 const QString &destination, Prompt &prompt);
    // "Copy ALL": every picture of sourceFolder, after the destination has
    // been chosen; a cancel says "Copy Canceled".
    static CopyOutcome CopyAll(const QString &sourceFolder, FolderChooser &chooser, Prompt &prompt);
    // One file, complete or not at all. False with *error.
    static bool CopyOne(const QString &from, const QString &to, QString *error);
    static bool SameFolder(const QString &a, const QString &b);
};
