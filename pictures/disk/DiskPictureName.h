#pragma once

#include <QString>

// A saved picture's data read back from its file name. The name is the only
// place that holds it, at fixed character positions (counted from 1). Any
// "*.jpg" name is accepted: fields beyond the end of a short name are empty
// and the trigger is code 0 when its position holds no digit.
class DiskPictureName
{
public:
    explicit DiskPictureName(const QString &name) : m_name(name) {}

    // Characters from..to, shorter or empty where the name ends earlier.
    QString Chars(int from, int to) const;

    QString SerialNumber() const { return Chars(1, 8); }
    QString FileNumber() const { return Chars(10, 17); }
    QString TaxiNumber() const { return Chars(43, 62); }
    QString UserString() const { return Chars(64, 83); }
    // YYYY/MM/DD, DD/MM/YYYY, HH:MM:SS and "YYYY/MM/DD HH:MM:SS".
    QString ImageDate() const;
    QString ImageDateDayFirst() const;
    QString ImageTime() const;
    QString DateTime() const;
    // Character 37 alone: a trigger code of two digits shifts the name and
    // only its first digit is read.
    int TrigCode() const;
    QString TriggerText() const;

private:
    QString m_name;
};
