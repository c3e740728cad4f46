#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// How far the unit's clock is from the workstation's, so that an operator
// sees a drifting unit before trusting the times its pictures carry. The
// unit's clock arrives as text; only the form the units are known to send
// ("dd/MM/yy HH:mm:ss") is read, and anything else gives no difference
// rather than a wrong one.
namespace ClockDrift {

// Unit clock minus workstation clock, in seconds (positive: unit ahead).
std::optional<qint64> Seconds(const QString &unitClock, const QDateTime &workstation);

// "unit is 2 min 5 s behind", "unit is 3 s ahead", "unit clock matches the
// workstation"; empty when the unit's clock cannot be read.
QString Describe(const QString &unitClock, const QDateTime &workstation);

// "1 d 2 h 5 s": the non-zero parts from days down to seconds.
QString Duration(qint64 seconds);

}
