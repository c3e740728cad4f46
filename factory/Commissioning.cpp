#include "factory/Commissioning.h"

#include <QStringList>

Commissioning::Commissioning(CommissionSteps &steps, QObject *parent)
    : QObject(parent)
    , m_steps(steps)
{
}

QStringList Commissioning::StepNames()
{
    return {QStringLiteral("clock"), QStringLiteral("serial"), QStringLiteral("firmware"),
            QStringLiteral("config-read"), QStringLiteral("config-write"), QStringLiteral("test-all"),
            QStringLiteral("format")};
}

bool Commissioning::AllPassed(const QList<StepResult> &results)
{
    if (results.size() != StepNames().size())
        return false;
    for (const StepResult &r : results)
        if (!r.outcome.ok)
            return false;
    return true;
}

QList<Commissioning::StepResult> Commissioning::CmdCommision_Click()
{
    QList<StepResult> results;
    // A second click while a unit is being commissioned is ignored.
    if (m_busy)
        return results;
    m_busy = true;
    Q_EMIT BusyChanged(true);
    using Step = StepOutcome (CommissionSteps::*)();
    const Step steps[] = {&CommissionSteps::SetClock, &CommissionSteps::ProgramSerial,
                          &CommissionSteps::LoadFirmware, &CommissionSteps::ReadConfigFile,
                          &CommissionSteps::WriteConfig, &CommissionSteps::TestAll,
                          &CommissionSteps::CommissionFormat};
    const QStringList names = StepNames();
    for (int i = 0; i < names.size(); ++i) {
        Q_EMIT StepStarted(i, names.at(i));
        const StepOutcome outcome = (m_steps.*steps[i])();
        results.append({names.at(i), outcome});
        Q_EMIT StepFinished(i, names.at(i), outcome.ok, outcome.detail);
    }
    m_busy = false;
    Q_EMIT BusyChanged(false);
    return results;
}
