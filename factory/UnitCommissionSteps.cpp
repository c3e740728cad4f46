/*
 * Carries out commissioning on the unit: the clock and Test ALL steps click the factory test
 * buttons and read their verdicts, and serial programming goes through SerialProgrammer and is
 * remembered. The other steps call operations bound from outside. Occupied and CheckInputs send
 * "C:22" only while the session neither knows the serial nor knows it is unset.
 */
#include "factory/UnitCommissionSteps.h"

#include "factory/FactoryTests.h"
#include "device/UnitSession.h"
#include "resources/StringTable.h"

#include <QStringList>

UnitCommissionSteps::UnitCommissionSteps(UnitSession &session, FactoryTests &tests, SerialProgrammer &serial)
    : m_session(session)
    , m_tests(tests)
    , m_serial(serial)
{
}

QString UnitCommissionSteps::Occupied()
{
    QStringList why;
    if (!m_session.facts().serialKnown() && !m_session.facts().serialNotSet)
        m_session.Command(QStringLiteral("C:22"));
    if (m_session.facts().serialKnown())
        why << Txt(877).arg(m_session.facts().serialText());
    // An unbound counter, or -1 for unknown, adds no reason.
    const int pictures = pictureCount ? pictureCount() : 0;
    if (pictures > 0)
        why << Txt(878).arg(pictures);
    // An empty result means nothing occupies the unit.
    return why.join(QLatin1Char(' ') + Txt(882) + QLatin1Char(' '));
}

QString UnitCommissionSteps::CheckInputs()
{
    // The serial number the unit will carry when its firmware is loaded:
    // its own, or the one it is about to be given.
    if (!m_session.facts().serialKnown() && !m_session.facts().serialNotSet)
        m_session.Command(QStringLiteral("C:22"));
    const QString entry = m_serial.TxtSerialEntry.text();
    if (!m_session.facts().serialKnown() && !SerialProgrammer::IsValidSerial(entry))
        return SerialProgrammer::InvalidSerialMessage(entry);
    const QString serial = m_session.facts().serialKnown() ? m_session.facts().serialText() : entry;
    if (checkFirmware) {
        const QString why = checkFirmware(serial);
        if (!why.isEmpty())
            return why;
    }
    return checkConfig ? checkConfig() : QString();
}

StepOutcome UnitCommissionSteps::Call(const Operation &operation)
{
    // An operation nobody bound fails its step instead of being called empty.
    if (!operation)
        return {false, Txt(879)};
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
    // Only Failed counts; tests left NotRun by a STOP do not fail this step.
    for (TestIndicator *button : m_tests.TestAllButtons())
        if (button->verdict() == TestIndicator::Failed)
            failed << button->caption();
    if (failed.isEmpty())
        return {true, QString()};
    return {false, Txt(1016).arg(failed.join(QStringLiteral(", ")))};
}
