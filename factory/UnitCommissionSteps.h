#pragma once

#include "factory/CommissionSteps.h"
#include "factory/SerialProgrammer.h"

#include <functional>

class FactoryTests;
class UnitSession;

// Commissioning on a real (or simulated) unit: the clock test and
// "Test ALL" of the factory tests, ProgramSerial, and the firmware,
// configuration and erase operations bound by whoever owns them.
class UnitCommissionSteps : public CommissionSteps
{
public:
    using Operation = std::function<StepOutcome()>;

    UnitCommissionSteps(UnitSession &session, FactoryTests &tests, SerialProgrammer &serial);

    // How many pictures the unit holds (at least), -1 when it cannot be
    // told; bound by whoever reads picture directories.
    std::function<int()> pictureCount;

    // "Load Selected"; reading the selected configuration file into the
    // screen copy; "Write To Unit"; CommissionFormat. An operation not
    // bound fails its step.
    // The inputs of those steps, checked before the first step: why the
    // selected firmware cannot go into a unit with that serial number, why
    // the selected configuration file cannot be written; empty when it can.
    // Checks not bound are left to their steps.
    std::function<QString(const QString &serialNumber)> checkFirmware;
    std::function<QString()> checkConfig;

    Operation loadFirmware;
    Operation readConfigFile;
    Operation writeConfig;
    Operation commissionFormat;

    // The serial number of the last ProgramSerial, given or kept.
    const QString &serialNumber() const { return m_lastSerial.serial; }
    const SerialProgrammer::Outcome &lastSerial() const { return m_lastSerial; }

    QString Occupied() override;
    QString CheckInputs() override;
    StepOutcome SetClock() override;
    StepOutcome ProgramSerial() override;
    StepOutcome LoadFirmware() override { return Call(loadFirmware); }
    StepOutcome ReadConfigFile() override { return Call(readConfigFile); }
    StepOutcome WriteConfig() override { return Call(writeConfig); }
    StepOutcome TestAll() override;
    StepOutcome CommissionFormat() override { return Call(commissionFormat); }

private:
    static StepOutcome Call(const Operation &operation);

    UnitSession &m_session;
    FactoryTests &m_tests;
    SerialProgrammer &m_serial;
    SerialProgrammer::Outcome m_lastSerial;
};
