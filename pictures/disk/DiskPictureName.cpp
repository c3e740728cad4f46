#include "pictures/disk/DiskPictureName.h"

#include "pictures/TriggerType.h"

QString DiskPictureName::Chars(int from, int to) const
{
    if (from < 1 || to < from || from > m_name.size())
        return QString();
    return m_name.mid(from - 1, to - from + 1);
}

QString DiskPictureName::ImageDate() const
{
    return Chars(19, 22) + QLatin1Char('/') + Chars(23, 24) + QLatin1Char('/') + Chars(25, 26);
}

QString DiskPictureName::ImageDateDayFirst() const
{
    return Chars(25, 26) + QLatin1Char('/') + Chars(23, 24) + QLatin1Char('/') + Chars(19, 22);
}

QString DiskPictureName::ImageTime() const
{
    return Chars(28, 29) + QLatin1Char(':') + Chars(30, 31) + QLatin1Char(':') + Chars(32, 33);
}

QString DiskPictureName::DateTime() const
{
    return ImageDate() + QLatin1Char(' ') + ImageTime();
}

int DiskPictureName::TrigCode() const
{
    const QString c = Chars(37, 37);
    if (c.isEmpty() || c.at(0) < QLatin1Char('0') || c.at(0) > QLatin1Char('9'))
        return 0;
    return c.at(0).unicode() - '0';
}

QString DiskPictureName::TriggerText() const
{
    return TriggerType(TrigCode());
}
