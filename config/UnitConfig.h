#pragma once

#include <QString>

// The unit's configuration as it travels over the wire and into files:
// four fixed-width fields of 8-bit characters, blank-padded on the right.
struct UnitConfig
{
    static constexpr int ConfigWidth = 45;
    static constexpr int TaxiNumberWidth = 20;
    static constexpr int UserStringWidth = 20;
    static constexpr int BaudRateWidth = 1;

    QString Config;
    QString TaxiNumber;
    QString UserString;
    QString BaudRate;

    // No configuration yet (the state before the first read).
    bool IsEmpty() const;
    // Every field cut or padded to its width.
    void FitAll();

    // A text cut to width, or padded with blanks on the right to it.
    static QString Fit(const QString &text, int width);
    // A text without its trailing blanks.
    static QString TrimRight(const QString &text);

    bool operator==(const UnitConfig &other) const;
    bool operator!=(const UnitConfig &other) const { return !(*this == other); }
};
