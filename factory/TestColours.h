#pragma once

#include <QColor>

// Background colours of the Test tab's result boxes.
namespace TestColours {
inline QColor Pass() { return QColor(0, 255, 0); }
inline QColor Fail() { return QColor(255, 0, 0); }
inline QColor Busy() { return QColor(255, 255, 192); }          // not yet run, or running
inline QColor NotApplicable() { return QColor(128, 128, 128); }
inline QColor LedGreenOn() { return QColor(192, 255, 192); }
inline QColor LedRedOn() { return QColor(255, 192, 192); }
}
