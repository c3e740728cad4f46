/*
 * Copies pictures between folders in two ways. CopyAll lists the source folder and asks for a
 * destination. CopyFiles copies a given list of names one by one. Each name goes through CopyOne,
 * which streams the file into a QSaveFile while hashing it, and CopyFiles then hashes the written
 * copy again and compares the two. Each good copy is matched against the hash recorded at
 * download, taken from the source's audit record or else its manifest, and those recorded hashes
 * go into the destination's manifest once the loop ends. Results gather in a CopyOutcome, whose
 * Summary makes the status line.
 */
#include "pictures/disk/FolderCopy.h"

#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/CommitWhole.h"
#include "device/Prompt.h"
#include "pictures/Manifest.h"
#include "pictures/disk/DestinationFolder.h"
#include "pictures/disk/PictureFiles.h"
#include "resources/StringTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool FolderCopy::SameFolder(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a path that does not exist. So a destination not yet created
    // never counts as the source folder, and a source that cannot be resolved never matches
    // anything.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool FolderCopy::CopyOne(const QString &from, const QString &to, QString *error, QString *sha256)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    // A QSaveFile writes to a temporary file, and each early return below leaves it uncommitted,
    // so the target name keeps whatever it held before.
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = target.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (!source.atEnd()) {
        // Reads 1 MiB (1 << 20 = 1048576 bytes) at a time, so a large picture is never held whole
        // in memory.
        const QByteArray block = source.read(1 << 20);
        // An empty block counts as a failure only when the device reports an error; cancelWriting
        // then drops the temporary file.
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            *error = source.errorString();
            target.cancelWriting();
            return false;
        }
        if (target.write(block) != block.size()) {
            *error = target.errorString();
            target.cancelWriting();
            return false;
        }
        // The hash covers exactly the blocks written, so *sha256 names the bytes handed to the
        // target, before any read-back.
        hash.addData(block);
    }
    if (!CommitWhole(target)) {
        *error = target.errorString();
        return false;
    }
    // sha256 may be null; the hash is computed either way.
    if (sha256)
        *sha256 = QString::fromLatin1(hash.result().toHex());
    return true;
}

QString CopyOutcome::Summary() const
{
    // Checked in this order: an empty folder, then a cancel, then the same folder. Each gives a
    // single message instead of counts.
    if (nothingToCopy)
        return source.isEmpty() ? Txt(322) : Txt(321).arg(QDir::toNativeSeparators(source));
    if (cancelled)
        return Txt(793);
    if (sameFolder)
        return Txt(802);
    // Every copy is read back; those that differ from the hash recorded at
    // download are copied, but not verified.
    const int verified = copied - static_cast<int>(mismatched.size()) - static_cast<int>(notRecorded.size());
    QStringList parts{Txt(323).arg(verified).arg(total).arg(QDir::toNativeSeparators(destination))};
    if (!mismatched.isEmpty())
        parts << Txt(324).arg(mismatched.size());
    // Here the names not recorded are listed inline, separated by commas; the prompt in CopyFiles
    // lists them one per line.
    if (!notRecorded.isEmpty())
        parts << Txt(470).arg(notRecorded.size()).arg(notRecorded.join(QStringLiteral(", ")));
    if (!failedFile.isEmpty())
        parts << Txt(338).arg(failedFile, error);
    if (!manifestError.isEmpty())
        parts << Txt(339).arg(manifestError);
    return parts.join(QLatin1Char(' '));
}

CopyOutcome FolderCopy::CopyFiles(const QString &sourceFolder, const QStringList &names,
                                  const QString &destination, Prompt &prompt, AuditLog *audit)
{
    CopyOutcome outcome;
    outcome.total = static_cast<int>(names.size());
    outcome.source = sourceFolder;
    outcome.destination = destination;
    // Checked before anything is read or written, so this run ends with copied 0 and the
    // destination manifest untouched.
    if (SameFolder(sourceFolder, destination)) {
        outcome.sameFolder = true;
        prompt.Message(Txt(802));
        return outcome;
    }
    // The trailing slash lets to + name form each target path; the same string goes to
    // Manifest::Record.
    const QString to = destination.endsWith(QLatin1Char('/')) ? destination : destination + QLatin1Char('/');
    // What the source's record says each picture was at its download.
    const AuditChain::FolderRecord record = AuditChain::ReadFolder(sourceFolder);
    const QMap<QString, QString> manifest = Manifest::Read(sourceFolder);
    QList<QPair<QString, QString>> lines;
    // An empty names list copies nothing and leaves the destination manifest alone, because lines
    // stays empty.
    for (const QString &name : names) {
        QString error;
        QString written;
        // Names come from the folder listing; anything with a path in it
        // is refused rather than followed.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
            || name == QLatin1String("."))
            error = Txt(797);
        else if (CopyOne(sourceFolder + QLatin1Char('/') + name, to + name, &error, &written)
                 && Manifest::FileSha256(to + name, &error) != written && error.isEmpty())
            error = Txt(798);
        // error is empty here only if the name was accepted, CopyOne succeeded and the read-back
        // hash equalled written. A failing FileSha256 keeps its own error instead of the mismatch
        // text.
        if (error.isEmpty()) {
            ++outcome.copied;
            // The destination keeps the hash taken at download: a picture
            // changed since then stays marked as changed in its new place.
            const QString expected = record.logFound ? record.downloads.value(name) : manifest.value(name);
            if (audit)
                audit->Record(QString::fromLatin1(AuditLog::Copied), name, written,
                              QStringLiteral("to %1%2")
                                  .arg(QDir::toNativeSeparators(to),
                                       expected.isEmpty() ? QStringLiteral("; not recorded at download") : QString()));
            // A picture with no recorded hash counts as copied but gets no manifest line, so the
            // destination vouches for no bytes that nobody recorded.
            if (expected.isEmpty()) {
                outcome.notRecorded << name;
                continue;
            }
            // The recorded hash goes to the manifest, not written, even when the two differ, so a
            // picture changed since download stays marked as changed at the destination.
            lines.append({name, expected});
            if (expected != written) {
                outcome.mismatched << name;
                if (audit)
                    audit->Record(QString::fromLatin1(AuditLog::CopyMismatch), name, written,
                                  QStringLiteral("recorded %1").arg(expected));
            }
            continue;
        }
        // The first failure ends the run. The copies made before it stay, and their manifest lines
        // are still written below.
        outcome.failedFile = name;
        outcome.error = error;
        prompt.Message(Txt(799)
                           .arg(name, QDir::toNativeSeparators(to), error)
                           .arg(outcome.copied));
        break;
    }
    // Runs after a failure too, for the files already copied; its error is kept in the outcome for
    // Summary.
    if (!lines.isEmpty() && !Manifest::Record(to, lines, &outcome.manifestError))
        prompt.Message(Txt(800)
                           .arg(outcome.manifestError));
    if (!outcome.notRecorded.isEmpty())
        prompt.Message(Txt(471).arg(outcome.notRecorded.size()).arg(outcome.notRecorded.join(QLatin1Char('\n'))));
    if (!outcome.mismatched.isEmpty())
        prompt.Message(Txt(801)
                           .arg(outcome.mismatched.size())
                           .arg(outcome.mismatched.join(QLatin1Char('\n'))));
    return outcome;
}

CopyOutcome FolderCopy::CopyAll(const QString &sourceFolder, FolderChooser &chooser, Prompt &prompt, AuditLog *audit)
{
    const QStringList pictures = PictureFiles(sourceFolder);
    if (pictures.isEmpty()) {
        CopyOutcome outcome;
        outcome.nothingToCopy = true;
        outcome.source = sourceFolder;
        return outcome;
    }
    const std::optional<QString> destination = DestinationFolder::PickDestinationFolder(chooser);
    if (!destination) {
        prompt.Message(Txt(793));
        CopyOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    return CopyFiles(sourceFolder, pictures, *destination, prompt, audit);
}
