#include "pictures/disk/FolderCopy.h"

#include "device/Prompt.h"
#include "pictures/disk/DestinationFolder.h"
#include "pictures/disk/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool FolderCopy::SameFolder(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool FolderCopy::CopyOne(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = target.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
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
    }
    if (!target.commit()) {
        *error = target.errorString();
        return false;
    }
    return true;
}

CopyOutcome FolderCopy::CopyFiles(const QString &sourceFolder, const QStringList &names,
                                  const QString &destination, Prompt &prompt)
{
    CopyOutcome outcome;
    if (SameFolder(sourceFolder, destination)) {
        outcome.sameFolder = true;
        prompt.Message(QStringLiteral("The destination is the pictures' own folder: nothing was copied."));
        return outcome;
    }
    const QString to = destination.endsWith(QLatin1Char('/')) ? destination : destination + QLatin1Char('/');
    for (const QString &name : names) {
        QString error;
        // Names come from the folder listing; anything with a path in it
        // is refused rather than followed.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
            || name == QLatin1String("."))
            error = QStringLiteral("not a file name");
        else if (CopyOne(sourceFolder + QLatin1Char('/') + name, to + name, &error))
            ++outcome.copied;
        if (!error.isEmpty()) {
            outcome.failedFile = name;
            outcome.error = error;
            prompt.Message(QStringLiteral("\"%1\" could not be copied to %2: %3.\nThe copy has stopped; %4 file(s) were copied before it.")
                               .arg(name, QDir::toNativeSeparators(to), error)
                               .arg(outcome.copied));
            break;
        }
    }
    return outcome;
}

CopyOutcome FolderCopy::CopyAll(const QString &sourceFolder, FolderChooser &chooser, Prompt &prompt)
{
    const std::optional<QString> destination = DestinationFolder::PickDestinationFolder(chooser);
    if (!destination) {
        prompt.Message(QStringLiteral("Copy Canceled"));
        CopyOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    return CopyFiles(sourceFolder, PictureFiles(sourceFolder), *destination, prompt);
}
