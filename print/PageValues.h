#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

// What the Unit tab shows around its picture, as the printed page takes it.
struct UnitPageSource
{
    QString TxtCopyDate;
    QString TxtCopyTime;
    QString TxtCopyName;
    QString TxtCopyTrigType;
    QString TxtSerNO;
    QString TxtTimeDate;
    QString TxtTAXI_NO;
    QString TxtTAXI_STR;
    QImage Image1;
    // The picture's saved file and its SHA-256, where there is one.
    QString FileName{};
    QString Sha256{};
};

// The picture and the eleven values of one printed page, taken once so that
// the preview and the paper show the same PC date and time.
struct PageValues
{
    QImage Picture;
    QString ImageDate;
    QString ImageTime;
    QString FileNumber;
    QString SerialNumber;
    QString TriggerText;
    QString UnitDate;
    QString UnitTime;
    QString PcDate;
    QString PcTime;
    QString TaxiNumber;
    QString InfoString;
    // Under the data table: the first 16 hexadecimal digits of the
    // picture's SHA-256; empty when it has none.
    QString HashText;

    // The Disk tab: everything but the PC clock read from the file's name
    // (no folder); the image date day first, no unit clock.
    static PageValues FromDisk(const QString &fileName, const QImage &picture, const QDateTime &now);
    static PageValues FromUnit(const UnitPageSource &unit, const QDateTime &now);

    // The workstation's date and time as the user's locale writes them.
    static QString PcDateText(const QDateTime &now);
    static QString PcTimeText(const QDateTime &now);
    static QString HashTextOf(const QString &sha256);
    // The unit's clock as it sent it, split into its date and its time.
    static void UnitClockParts(const QString &clock, QString *date, QString *time);

    // Text printed in the unit clock rows of a page from disk.
    static constexpr const char *NoUnitClock = "- - - - - - - -";
};
