#pragma once

#include <QString>

// What one step of commissioning achieved: ok only when it really did.
struct StepOutcome
{
    bool ok = false;
    QString detail;  // the reply, file or serial number behind the verdict
};

// The seven steps that prepare a new unit, each done by its own part of
// the program (clock and tests here, firmware, configuration and erase in
// their tabs).
class CommissionSteps
{
public:
    virtual ~CommissionSteps() = default;
    // Why this unit may not be a new one (it has a serial number, it holds
    // pictures), in words for the question asked before the first step;
    // empty when nothing speaks against commissioning it.
    virtual QString Occupied() { return QString(); }
    // What would make a later step fail on its inputs (the firmware file,
    // its sizes, its generation for the serial number the unit will carry,
    // the configuration file), found before the first step changes the
    // unit; empty when every input is right.
    virtual QString CheckInputs() { return QString(); }
    virtual StepOutcome SetClock() = 0;
    virtual StepOutcome ProgramSerial() = 0;
    virtual StepOutcome LoadFirmware() = 0;
    virtual StepOutcome ReadConfigFile() = 0;
    virtual StepOutcome WriteConfig() = 0;
    virtual StepOutcome TestAll() = 0;
    virtual StepOutcome CommissionFormat() = 0;
};
