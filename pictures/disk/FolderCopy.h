#pragma once

#include <QString>
#include <QStringList>

class AuditLog;
class FolderChooser;
class Prompt;

// What a copy run did. A run stops at the first file that cannot be
// copied; the files before it are complete copies, that one is not there.
struct CopyOutcome
{
    int copied = 0;
    // Pictures the run was asked to copy, from where and where to.
    int total = 0;
    QString source;
    QString destination;
    bool cancelled = false;
    bool sameFolder = false;
    // The folder holds no pictures: no destination was asked for.
    bool nothingToCopy = false;
    QString failedFile;
    QString error;
    // Copies whose bytes differ from the hash recorded at their download.
    QStringList mismatched;
    // Copies of pictures nothing records a download of: copied, but
    // without a hash at the destination.
    QStringList notRecorded;
    // The destination's manifest could not be written.
    QString manifestError;
    bool ok() const
    {
        return !cancelled && !nothingToCopy && failedFile.isEmpty() && mismatched.isEmpty() && notRecorded.isEmpty()
            && manifestError.isEmpty();
    }
    // How the run ended, for the status line: how many pictures were
    // copied and verified, and what stopped or spoiled the rest.
    QString Summary() const;
};

// Copies saved pictures from the Disk tab's folder into another folder,
// replacing files of the same names there. Each file is written under a
// temporary name and renamed when complete, so a full medium or a pulled
// stick never leaves a cut picture behind. Every copy is read back and
// checked against the hash its download left in the audit log that belongs
// to the source folder (where no log belongs to it, as in a folder copied
// before, against the folder's SHA256SUMS). The destination's manifest gets
// those recorded hashes, never one taken from the copy: a picture nothing
// records is copied as "not recorded", named, and gets no line. Each copy
// goes into the audit log.
class FolderCopy
{
public:
    static CopyOutcome CopyFiles(const QString &sourceFolder, const QStringList &names,
                                 const QString &destination, Prompt &prompt, AuditLog *audit = nullptr);
    // "Copy ALL": every picture of sourceFolder, after the destination has
    // been chosen; a cancel says "Copy Canceled". A folder without pictures
    // (or none shown yet) asks for no destination: there is nothing to copy.
    static CopyOutcome CopyAll(const QString &sourceFolder, FolderChooser &chooser, Prompt &prompt,
                               AuditLog *audit = nullptr);
    // One file, complete or not at all. False with *error. *sha256 is the
    // hash of the bytes written.
    static bool CopyOne(const QString &from, const QString &to, QString *error, QString *sha256 = nullptr);
    static bool SameFolder(const QString &a, const QString &b);
};
