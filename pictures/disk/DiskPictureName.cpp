#include "pictures/disk/DiskPictureName.h"

#include "pictures/TriggerType.h"

#include <QRegularExpression>

// Parses the name once: by a pattern for names in the program's own form, else by fixed positions.
// The accessors then only format the stored fields.
DiskPictureName::DiskPictureName(const QString &name)
    : m_name(name)
{
    // Serial, file number (8), date (8), time (8, its last may be "X"),
    // trigger code (1 to 3 digits), "001", taxi number (20), user text (20).
    static const QRegularExpression form(QStringLiteral(
        "^(.+) (\\S{8}) ([0-9]{8}) ([0-9]{7}[0-9X]) ([0-9]{1,3}) ([0-9]{3}) (.{20}) (.{20})CH\\.jpg$"));
    // Group 6, the three-digit field, is matched but not kept.
    const QRegularExpressionMatch m = form.match(name);
    if (m.hasMatch()) {
        m_byFields = true;
        m_serial = m.captured(1);
        m_number = m.captured(2);
        m_date = m.captured(3);
        m_time = m.captured(4);
        m_trigger = m.captured(5).toInt();
        m_taxi = m.captured(7);
        m_user = m.captured(8);
        return;
    }
    // The fixed positions count from 1: serial 1–8, number 10–17, date 19–26, time 28–33, trigger
    // 37, taxi 43–62 and user text 64–83.
    m_serial = Chars(1, 8);
    m_number = Chars(10, 17);
    m_date = Chars(19, 26);
    m_time = Chars(28, 33);
    m_taxi = Chars(43, 62);
    m_user = Chars(64, 83);
    const QString c = Chars(37, 37);
    // Only one digit is read here. A '4' at position 37 gives code 4, and a missing or non-digit
    // character gives code 0.
    m_trigger = c.isEmpty() || c.at(0) < QLatin1Char('0') || c.at(0) > QLatin1Char('9') ? 0 : c.at(0).unicode() - '0';
}

QString DiskPictureName::Chars(int from, int to) const
{
    // An empty name or a start past its end gives "". mid clips at the end, so Chars(28,33) of a
    // 30-character name returns three characters.
    if (from < 1 || to < from || from > m_name.size())
        return QString();
    return m_name.mid(from - 1, to - from + 1);
}

QString DiskPictureName::ImageDate() const
{
    // The separators are always added, so an empty date gives "//".
    return m_date.mid(0, 4) + QLatin1Char('/') + m_date.mid(4, 2) + QLatin1Char('/') + m_date.mid(6, 2);
}

QString DiskPictureName::ImageDateDayFirst() const
{
    return m_date.mid(6, 2) + QLatin1Char('/') + m_date.mid(4, 2) + QLatin1Char('/') + m_date.mid(0, 4);
}

QString DiskPictureName::ImageTime() const
{
    // Only the first six characters are used, so a pattern-read time of eight characters loses its
    // last two.
    return m_time.mid(0, 2) + QLatin1Char(':') + m_time.mid(2, 2) + QLatin1Char(':') + m_time.mid(4, 2);
}

QString DiskPictureName::DateTime() const
{
    return ImageDate() + QLatin1Char(' ') + ImageTime();
}

QString DiskPictureName::TriggerText() const
{
    return TriggerType(m_trigger);
}
