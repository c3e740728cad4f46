#include "pictures/PictureEvidence.h"

#include "device/AuditLog.h"
#include "device/DeviceLink.h"
#include "info/UnitInfo.h"
#include "pictures/Manifest.h"
#include "pictures/PictureNames.h"

#include <QFileInfo>

QString PictureEvidence::PicturePath(const QString &programFolder, const UnitInfo &info, const QString &request)
{
    return PictureNames::PictureFolder(programFolder, info.TxtSerNO) + QLatin1Char('/')
        + PictureNames::PictureFileName(info.TxtSerNO, request, info.TxtTAXI_NO, info.TxtTAXI_STR);
}

QString PictureEvidence::RecordSaved(DeviceLink &link, const UnitInfo &info, const QString &path,
                                     const QByteArray &bytes, QString *problem)
{
    const QFileInfo file(path);
    const QString sha = Manifest::Sha256(bytes);
    QString error;
    if (!Manifest::Record(file.path(), file.fileName(), sha, &error))
        *problem = QStringLiteral("Picture %1 saved, but its hash could not be recorded: %2").arg(file.fileName(), error);
    if (link.Audit)
        link.Audit->Record(AuditStamp{info.TxtSerNO, info.TxtTimeDate}, QString::fromLatin1(AuditLog::Downloaded),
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
