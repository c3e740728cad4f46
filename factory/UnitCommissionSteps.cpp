#include "factory/UnitCommissionSteps.h"

#include "factory/FactoryTests.h"

#include <QStringList>

UnitCommissionSteps::UnitCommissionSteps(FactoryTests &tests, SerialProgrammer &serial)
    : m_tests(tests)
    , m_serial(serial)
{
}

StepOutcome UnitCommissionSteps::Call(const Operation &operation)
{
    if (!operation)
        return {false, QStringLiteral("not available in this build")};
    return operation();
}

StepOutcome UnitCommissionSteps::SetClock()
{
    m_tests.CmdTstRTC_Click();
    return {m_tests.CmdTstRTC.verdict() == TestIndicator::Passed, m_tests.CmdTstRTC.detail()};
}

StepOutcome UnitCommissionSteps::ProgramSerial()
{
    const SerialProgrammer::Outcome outcome = m_serial.ProgramSerial();
    m_lastSerial = outcome;
    return {outcome.ok(), outcome.ok() ? outcome.serial : outcome.reply};
}

StepOutcome UnitCommissionSteps::TestAll()
{
    m_tests.CmdTstALL_Click();
    QStringList failed;
    for (TestIndicator *button : m_tests.TestAllButtons())
        if (button->verdict() == TestIndicator::Failed)
            failed << button->caption();
    if (failed.isEmpty())
        return {true, QString()};
    return {false, QStringLiteral("failed: ") + failed.join(QStringLiteral(", "))};
}
