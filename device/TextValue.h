#pragma once

#include <QString>

// Numeric value of a text as the program reads numbers back from boxes and
// list columns: its leading decimal digits, blanks ignored; no digits give 0.
qint64 TextValue(QStringView text);
// The same for bytes as the unit sends them, read without making a text.
qint64 TextValue(QLatin1String text);
