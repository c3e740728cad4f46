#pragma once

#include <QByteArray>
#include <QString>

// One picture of the unit's directory as the list shows it: four texts made
// from an 18-byte directory entry. The QV3 sends plain byte values in its
// command replies; the ZK4500s sends packed BCD over its file-in pipe.
struct PictureEntry
{
    static constexpr int Size = 18;

    QString FileNumber;  // column "FileName"
    QString ImageDate;   // YYYYMMDD
    QString ImageTime;   // HHMMSSdd, or seven digits and "X" for a flagged time
    QString TrigCode;    // decimal trigger code

    // entry points at Size bytes.
    static PictureEntry FromReplyBytes(const char *entry);
    static PictureEntry FromBulkBytes(const char *entry);

    // FileNumber date time trigger "001": what a fetch is given.
    QString PictureRequest() const;

    bool operator==(const PictureEntry &o) const
    {
        return FileNumber == o.FileNumber && ImageDate == o.ImageDate && ImageTime == o.ImageTime && TrigCode == o.TrigCode;
    }
};
