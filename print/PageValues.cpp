#include "print/PageValues.h"

#include "pictures/disk/DiskPictureName.h"

#include <QLocale>

QString PageValues::PcDateText(const QDateTime &now)
{
    return QLocale::system().toString(now.date(), QLocale::ShortFormat);
}

QString PageValues::PcTimeText(const QDateTime &now)
{
    // The long form with seconds, but without the time zone it may carry.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(now.time(), format.trimmed());
}

QString PageValues::HashTextOf(const QString &sha256)
{
    return sha256.isEmpty() ? QString() : QStringLiteral("SHA-256 ") + sha256.left(16);
}

void PageValues::UnitClockParts(const QString &clock, QString *date, QString *time)
{
    // The units send "dd/MM/yy HH:mm:ss": the date is all before the blank,
    // whatever the length of its year. A text without a blank is cut as a
    // date of ten characters and a time of eight.
    const QString text = clock.trimmed();
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        *date = text.left(10);
        *time = text.right(8);
        return;
    }
    *date = text.left(blank);
    *time = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
}

PageValues PageValues::FromDisk(const QString &fileName, const QImage &picture, const QDateTime &now)
{
    const DiskPictureName name(fileName);
    PageValues v;
    v.Picture = picture;
    v.ImageDate = name.ImageDateDayFirst();
    v.ImageTime = name.ImageTime();
    v.FileNumber = name.FileNumber();
    v.SerialNumber = name.SerialNumber();
    v.TriggerText = name.TriggerText();
    v.UnitDate = QString::fromLatin1(NoUnitClock);
    v.UnitTime = QString::fromLatin1(NoUnitClock);
    v.PcDate = PcDateText(now);
    v.PcTime = PcTimeText(now);
    v.TaxiNumber = name.TaxiNumber();
    v.InfoString = name.UserString();
    return v;
}

PageValues PageValues::FromUnit(const UnitPageSource &unit, const QDateTime &now)
{
    PageValues v;
    v.Picture = unit.Image1;
    v.ImageDate = unit.TxtCopyDate;
    v.ImageTime = unit.TxtCopyTime;
    v.FileNumber = unit.TxtCopyName;
    v.SerialNumber = unit.TxtSerNO;
    v.TriggerText = unit.TxtCopyTrigType;
    UnitClockParts(unit.TxtTimeDate, &v.UnitDate, &v.UnitTime);
    v.PcDate = PcDateText(now);
    v.PcTime = PcTimeText(now);
    v.TaxiNumber = unit.TxtTAXI_NO;
    v.InfoString = unit.TxtTAXI_STR;
    v.HashText = HashTextOf(unit.Sha256);
    return v;
}
