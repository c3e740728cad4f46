#pragma once

#include <QString>
#include <array>

// One register of the video converter shown bit by bit: a column of eight
// check boxes (bit 7 at the top) over a box with the value in decimal.
struct RegisterBank
{
    QString heading;                // "Port 9"
    QString reg;                    // two hex digits in the commands, "09"
    std::array<QString, 8> captions; // by bit
    QString text = QStringLiteral("0");  // the value box, as typed or read
    std::array<bool, 8> ticks{};    // the check boxes, by bit
    bool pending = false;           // changed here, not yet written to the unit

    // The value box as a register value; false when it holds anything but
    // a decimal number from 0 to 255 (blanks around it allowed).
    bool Value(int *value) const;
    bool valid() const { int v; return Value(&v); }
};
