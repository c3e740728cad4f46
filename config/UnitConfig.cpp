/*
 * Cuts or pads the four fixed-width fields of a unit configuration, strips trailing blanks, and
 * compares configurations field by field.
 */
#include "config/UnitConfig.h"

bool UnitConfig::IsEmpty() const
{
    // A configuration is empty only when all four fields are empty. After FitAll every field holds
    // blanks, so it no longer counts as empty.
    return Config.isEmpty() && TaxiNumber.isEmpty() && UserString.isEmpty() && BaudRate.isEmpty();
}

void UnitConfig::FitAll()
{
    Config = Fit(Config, ConfigWidth);
    TaxiNumber = Fit(TaxiNumber, TaxiNumberWidth);
    UserString = Fit(UserString, UserStringWidth);
    BaudRate = Fit(BaudRate, BaudRateWidth);
}

QString UnitConfig::Fit(const QString &text, int width)
{
    // Cutting comes before padding. At width 4, "AB" becomes "AB  " and "ABCDEF" becomes "ABCD".
    // At width 1, BaudRate keeps only its first character.
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

QString UnitConfig::TrimRight(const QString &text)
{
    int end = text.size();
    // Only blanks are removed, and only from the right. Tabs and leading blanks stay, unlike with
    // QString::trimmed.
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

bool UnitConfig::operator==(const UnitConfig &other) const
{
    // The comparison is exact, so "AB" and "AB  " differ. Fit or trim both sides first when
    // padding should not count.
    return Config == other.Config && TaxiNumber == other.TaxiNumber && UserString == other.UserString
        && BaudRate == other.BaudRate;
}
