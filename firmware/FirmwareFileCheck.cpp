/*
 * Decides why a file may not be sent, checking in a fixed order: existence, kind by name, then
 * size against MinLength and the road's limit. The first problem found is returned as an operator
 * sentence.
 */
#include "firmware/FirmwareFileCheck.h"

#include "firmware/CardProtocol.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>

namespace FirmwareFileCheck {

qint64 MaxLength(Road road)
{
    return road == Road::Flash ? FlashLength : CardProtocol::MaxFileLength;
}

bool IsBootLoaderName(const QString &fileName)
{
    // QDir::match ignores case, so startsWith insists on the exact "QV3Boot_" prefix.
    return QDir::match(QStringLiteral("QV3Boot_*.bin"), fileName) && fileName.startsWith(QLatin1String("QV3Boot_"));
}

QString Problem(const QString &path, Kind kind, Road road)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (path.isEmpty() || !info.isFile())
        return Txt(204);
    if (kind == Kind::BootLoader && !IsBootLoaderName(name))
        return Txt(675).arg(name);
    if (kind == Kind::Firmware && IsBootLoaderName(name))
        return Txt(676).arg(name);
    const qint64 size = info.size();
    if (size == 0)
        return Txt(670).arg(name);
    // MinLength - 1, 255, is given as the largest size refused.
    if (size < MinLength)
        return Txt(671).arg(name).arg(size).arg(MinLength - 1);
    if (size > MaxLength(road))
        return Txt(672).arg(name).arg(size).arg(Txt(road == Road::Flash ? 673 : 674)).arg(MaxLength(road));
    return QString();
}

}
