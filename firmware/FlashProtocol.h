#pragma once

#include "firmware/FirmwareSums.h"

#include <QByteArray>
#include <QString>

// The texts of a direct flash download into a ZK4500s.

// "C:5600", the length and the file's WordSum, both eight decimal digits.
QString FlashStartCommand(qint64 length, quint16 wordSum);

// One progress report on the reply pipe: "OK :" and four hexadecimal
// digits read as a signed 16-bit count; FFFF (-1) means programming ended.
// A count whose first digit is "A" is not for the progress bar.
struct FlashProgress
{
    bool valid = false;    // four hexadecimal digits after the header
    bool finished = false; // FFFF
    int count = 0;
    bool showOnBar = true;
};
FlashProgress ParseFlashProgress(const QByteArray &rxBuffer);

// Units numbered from 36000000 on need firmware 2.20 or later, older units
// earlier firmware. Both texts compare as text, character by character.
// Returns the message to show, or "" when the pair suits.
QString CompatibilityMessage(const QString &pcbVersion, const QString &firmwareVersion);

// The read-back verdict: u3 is the last four characters of the "C:50"
// reply, u4 its characters 5 to 8. Units numbered from 34000500 on report
// both flash blocks, older ones one sum over the whole image.
bool FlashVerdict(const QString &serialText, const QString &u3, const QString &u4, const FirmwareSums &sums);

// The numeric value of a text's leading digits, blanks ignored; 0 if none.
qint64 LeadingNumber(const QString &text);
