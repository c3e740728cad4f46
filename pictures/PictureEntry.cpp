#include "pictures/PictureEntry.h"

#include "device/TextValue.h"

#include <QStringBuilder>

namespace {

quint8 Byte(const char *p, int i)
{
    return static_cast<quint8>(p[i]);
}

// Packed BCD digits, high nibble first, summed as the unit's own code does:
// a nibble above 9 carries into the digit before it.
qint64 NibbleNumber(const int *nibbles, int count)
{
    qint64 value = 0;
    for (int i = 0; i < count; ++i)
        value = value * 10 + nibbles[i];
    return value;
}

// One of the entry's texts, built in place: a directory page has up to 500
// entries and is read on every visit of the Unit tab, so each text is made
// with one allocation instead of one per number.
class EntryText
{
public:
    // value in decimal, padded with leading zeros to at least width digits.
    EntryText &Digits(qint64 value, int width)
    {
        if (value < 0) {
            // Only a file number typed by the unit can be negative: Qt's own
            // padding puts the sign first.
            const QByteArray t = QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')).toLatin1();
            for (char c : t)
                Put(c);
            return *this;
        }
        char digits[20];
        int count = 0;
        auto v = static_cast<quint64>(value);
        do {
            digits[count++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (int i = count; i < width; ++i)
            Put('0');
        while (count > 0)
            Put(digits[--count]);
        return *this;
    }
    EntryText &Char(char c)
    {
        Put(c);
        return *this;
    }
    // The first n characters written so far are kept, the rest forgotten.
    EntryText &Keep(int n)
    {
        m_size = qMin(m_size, n);
        return *this;
    }
    int size() const { return m_size; }
    QString Text() const { return QString::fromLatin1(m_text, m_size); }

private:
    void Put(char c)
    {
        if (m_size < int(sizeof m_text))
            m_text[m_size++] = c;
    }
    char m_text[64];
    int m_size = 0;
};

// Bit 7 of the seconds byte marks a time the unit is not sure of.
bool TimeFlagged(const char *entry)
{
    return Byte(entry, 14) >= 0x80;
}

}

PictureEntry PictureEntry::FromReplyBytes(const char *entry)
{
    PictureEntry e;
    e.FileNumber = QString::fromLatin1(entry, 8);
    EntryText date;
    for (int i = 8; i < 12; ++i)
        date.Digits(Byte(entry, i), 2);
    e.ImageDate = date.Text();
    EntryText time;
    if (TimeFlagged(entry)) {
        // Seconds without the flag bit, and the first digit of the last
        // field, so that the time keeps its eight characters with the "X" last.
        time.Digits(Byte(entry, 12), 2).Digits(Byte(entry, 13), 2).Digits(Byte(entry, 14) & 0x7F, 2);
        const int before = time.size();
        time.Digits(Byte(entry, 15), 2).Keep(before + 1).Char('X');
    } else {
        for (int i = 12; i < 16; ++i)
            time.Digits(Byte(entry, i), 2);
    }
    e.ImageTime = time.Text();
    e.TrigCode = EntryText().Digits(Byte(entry, 16), 1).Text();
    return e;
}

PictureEntry PictureEntry::FromBulkBytes(const char *entry)
{
    PictureEntry e;
    e.FileNumber = EntryText().Digits(TextValue(QLatin1String(entry, 8)), 8).Text();
    int nibbles[8];
    for (int i = 0; i < 4; ++i) {
        nibbles[2 * i] = Byte(entry, 8 + i) >> 4;
        nibbles[2 * i + 1] = Byte(entry, 8 + i) & 0x0F;
    }
    e.ImageDate = EntryText().Digits(NibbleNumber(nibbles, 8), 8).Text();
    for (int i = 0; i < 4; ++i) {
        nibbles[2 * i] = Byte(entry, 12 + i) >> 4;
        nibbles[2 * i + 1] = Byte(entry, 12 + i) & 0x0F;
    }
    if (TimeFlagged(entry)) {
        nibbles[4] -= 8;
        e.ImageTime = EntryText().Digits(NibbleNumber(nibbles, 7), 7).Char('X').Text();
    } else {
        e.ImageTime = EntryText().Digits(NibbleNumber(nibbles, 8), 8).Text();
    }
    e.TrigCode = EntryText().Digits(Byte(entry, 16), 1).Text();
    return e;
}

QString PictureEntry::PictureRequest() const
{
    // Built in one allocation: the list asks this of every row it fetches.
    return FileNumber % QLatin1Char(' ') % ImageDate % QLatin1Char(' ') % ImageTime % QLatin1Char(' ') % TrigCode
        % QLatin1String(" 001");
}
