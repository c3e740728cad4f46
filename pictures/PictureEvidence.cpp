#include "pictures/PictureEvidence.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "pictures/Manifest.h"
#include "pictures/PictureNames.h"

#include <QFileInfo>

QString PictureEvidence::PicturePath(const QString &programFolder, const UnitFacts &unit, const QString &request)
{
    return PictureNames::PictureFolder(programFolder, unit.folderName()) + QLatin1Char('/')
        + PictureNames::PictureFileName(unit.serialText(), request, unit.taxiNumber.value_or(QString()),
                                        unit.userText.value_or(QString()));
}

QString PictureEvidence::RecordSaved(UnitSession &session, const QString &path, const QByteArray &bytes,
                                     QString *problem)
{
    const QFileInfo file(path);
    const QString sha = Manifest::Sha256(bytes);
    QString error;
    if (!Manifest::Record(file.path(), file.fileName(), sha, &error))
        *problem = QStringLiteral("Picture %1 saved, but its hash could not be recorded: %2").arg(file.fileName(), error);
    if (session.Audit)
        session.Audit->Record(session.Stamp(), QString::fromLatin1(AuditLog::Downloaded),
                           file.fileName(), sha, error.isEmpty() ? QString() : QStringLiteral("hash not recorded: ") + error);
    return sha;
}

bool PictureEvidence::AlreadyOnDisk(const QString &path, QString *sha256)
{
    const QFileInfo file(path);
    QString actual;
    if (!file.isFile() || Manifest::Check(file.path(), file.fileName(), &actual) != Manifest::State::Verified)
        return false;
    if (sha256)
        *sha256 = actual;
    return true;
}
