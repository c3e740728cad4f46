#pragma once

#include <QString>

// Hexadecimal reply text to numbers, as the factory tests read register and
// counter replies. Neither ever fails: a character that is not a hex digit
// counts as 0, so a "FAIL" reply reads as 0xFA00.

// Value 0-15 of the first character; an empty text counts as one blank.
int HexStrToDec(const QString &SrcVal);
// Value 0-65535 of the first four characters; missing ones count 0.
int WrdStrToDec(const QString &SrcVal);
