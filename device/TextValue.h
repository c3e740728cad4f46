#pragma once

#include <QString>

// Numeric value of a text as the program reads numbers back from boxes and
// list columns: its leading decimal digits, blanks ignored; no digits give 0.
qint64 TextValue(const QString &text);
