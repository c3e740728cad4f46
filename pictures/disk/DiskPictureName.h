#pragma once

#include <QString>

// A saved picture's data read back from its file name. A name the program
// wrote ("serial number, file number, date, time, trigger code, 001, taxi
// number (20), user text (20)" and "CH.jpg") is read by its fields, so that
// a trigger code of two or three digits shifts nothing. Any other "*.jpg"
// name is read at the fixed character positions (counted from 1) of a name
// with a one-digit trigger: fields beyond the end of a short name are empty
// and the trigger is code 0 when its position holds no digit.
class DiskPictureName
{
public:
    explicit DiskPictureName(const QString &name);

    // Characters from..to, shorter or empty where the name ends earlier.
    QString Chars(int from, int to) const;

    // The name has the form the program writes and was read by its fields.
    bool ReadByFields() const { return m_byFields; }

    QString SerialNumber() const { return m_serial; }
    QString FileNumber() const { return m_number; }
    QString TaxiNumber() const { return m_taxi; }
    QString UserString() const { return m_user; }
    // YYYY/MM/DD, DD/MM/YYYY, HH:MM:SS and "YYYY/MM/DD HH:MM:SS".
    QString ImageDate() const;
    QString ImageDateDayFirst() const;
    QString ImageTime() const;
    QString DateTime() const;
    int TrigCode() const { return m_trigger; }
    QString TriggerText() const;

private:
    QString m_name;
    bool m_byFields = false;
    QString m_serial;
    QString m_number;
    QString m_date;  // YYYYMMDD, or what stands there
    QString m_time;  // HHMMSS…, or what stands there
    int m_trigger = 0;
    QString m_taxi;
    QString m_user;
};
