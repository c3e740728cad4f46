/*
 * Builds the path a picture is saved under and keeps the evidence of a saved picture.
 * PictureFetch::Save calls KeepAsideIfChanged before writing, so a changed file is never
 * overwritten, then RecordSaved on the bytes it wrote. AlreadyOnDisk lets a run skip a picture
 * whose file still matches its manifest line.
 */
#include "pictures/PictureEvidence.h"

#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "pictures/Manifest.h"
#include "pictures/PictureNames.h"
#include "resources/StringTable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString PictureEvidence::PicturePath(const QString &programFolder, const UnitFacts &unit, const QString &request)
{
    // A missing taxi number or user text becomes an empty part of the name; DataNotRead reports
    // that case.
    return PictureNames::PictureFolder(programFolder, unit.folderName()) + QLatin1Char('/')
        + PictureNames::PictureFileName(unit.serialText(), request, unit.taxiNumber.value_or(QString()),
                                        unit.userText.value_or(QString()));
}

QString PictureEvidence::DataNotRead(const UnitFacts &unit)
{
    // Missing either one gives the same text, whichever it is.
    if (!unit.taxiNumber || !unit.userText)
        return QStringLiteral("taxi number and user text");
    return QString();
}

QString PictureEvidence::KeepAsideIfChanged(UnitSession &session, const QString &path, QString *problem)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return QString();
    // The hash of the file as it is now. The record comes from the folder's audit chain when its
    // log was found, otherwise from the manifest.
    const QString actual = Manifest::FileSha256(path);
    const AuditChain::FolderRecord record = AuditChain::ReadFolder(file.path());
    const QString recorded = record.logFound ? record.downloads.value(file.fileName())
                                             : Manifest::Read(file.path()).value(file.fileName());
    // An empty record never matches, so a file with no recorded download is moved aside too.
    if (!recorded.isEmpty() && recorded == actual)
        return QString();
    // Never overwritten: what is there may be the only sign of tampering.
    const QString stem = file.fileName().chopped(file.suffix().size() + (file.suffix().isEmpty() ? 0 : 1));
    QString aside;
    // The first try has no counter; later tries add "-1" to "-99", so two files kept aside in the
    // same second get distinct names.
    for (int n = 0; n < 100; ++n) {
        aside = stem + QStringLiteral(".modified-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
            + (n > 0 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".jpg");
        if (!QFileInfo::exists(file.path() + QLatin1Char('/') + aside))
            break;
    }
    const QString why = recorded.isEmpty() ? QStringLiteral("no download of it is recorded")
                                           : QStringLiteral("its SHA-256 %1 is not the %2 recorded at its download")
                                                 .arg(actual, recorded);
    // On a failed rename the result is empty while *problem is set; Save reads that pair as a
    // failure and writes nothing.
    if (!QFile::rename(path, file.path() + QLatin1Char('/') + aside)) {
        *problem = Txt(987)
                       .arg(file.fileName(), why);
        return QString();
    }
    *problem = Txt(988)
                   .arg(file.fileName(), why, aside);
    // Logs the new name with the hash of its current content.
    if (session.Audit)
        session.Audit->Record(session.Stamp(), QString::fromLatin1(AuditLog::KeptAside), aside, actual,
                              QStringLiteral("was %1; %2").arg(file.fileName(), why));
    return aside;
}

QString PictureEvidence::RecordSaved(UnitSession &session, const QString &path, const QByteArray &bytes,
                                     QString *problem, const QString &notRead)
{
    const QFileInfo file(path);
    // Hashed from the bytes in memory, the same bytes that were written.
    const QString sha = Manifest::Sha256(bytes);
    QString error;
    // A manifest failure does not stop the audit line; the error goes into its detail.
    if (!Manifest::Record(file.path(), file.fileName(), sha, &error))
        *problem = Txt(442).arg(file.fileName(), error);
    QStringList detail;
    if (!notRead.isEmpty())
        detail << QStringLiteral("%1 not read from the unit: blanks in the name").arg(notRead);
    if (!error.isEmpty())
        detail << QStringLiteral("hash not recorded: ") + error;
    if (session.Audit)
        session.Audit->Record(session.Stamp(), QString::fromLatin1(AuditLog::Downloaded), file.fileName(), sha,
                              detail.join(QStringLiteral("; ")));
    return sha;
}

bool PictureEvidence::AlreadyOnDisk(const QString &path, QString *sha256)
{
    const QFileInfo file(path);
    QString actual;
    // *sha256 is written only when the file exists and its manifest check is Verified.
    if (!file.isFile() || Manifest::Check(file.path(), file.fileName(), &actual) != Manifest::State::Verified)
        return false;
    if (sha256)
        *sha256 = actual;
    return true;
}
