#include "factory/Commissioning.h"

#include "device/Prompt.h"
#include "device/UnitSession.h"
#include "resources/StringTable.h"

#include <memory>

#include <QStringList>

Commissioning::Commissioning(CommissionSteps &steps, Prompt &prompt, UnitSession *session, QObject *parent)
    : QObject(parent)
    , m_steps(steps)
    , m_prompt(prompt)
    , m_session(session)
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
    // A second click while a unit is being commissioned is ignored.
    if (m_busy)
        return {};
    if (!m_session) {
        Begin();
        const QList<StepResult> results = RunSteps();
        End();
        return results;
    }
    // The results are shared with the operation, which may wait its turn
    // and run after this has returned.
    auto results = std::make_shared<QList<StepResult>>();
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("Commission"), Txt(425), [this, results] {
        if (m_busy)
            return;
        Begin();
        *results = RunSteps();
        End();
    });
    op.mergeKey = op.name;
    // It programs the unit: never cut off by closing the window.
    op.survivesClose = true;
    m_session->Submit(std::move(op));
    return *results;
}

void Commissioning::Begin()
{
    m_busy = true;
    Q_EMIT BusyChanged(true);
}

void Commissioning::End()
{
    m_busy = false;
    Q_EMIT BusyChanged(false);
}

QList<Commissioning::StepResult> Commissioning::RunSteps()
{
    QList<StepResult> results;
    // A serial number given and then no firmware to go with it leaves a
    // unit half made: every input is checked before step 1.
    const QString wrong = m_steps.CheckInputs();
    if (!wrong.isEmpty()) {
        Q_EMIT Finished(false, Txt(680).arg(wrong));
        return results;
    }
    const QString occupied = m_steps.Occupied();
    if (!occupied.isEmpty() && !m_prompt.YesNo(Txt(333).arg(occupied))) {
        Q_EMIT Finished(false, Txt(875).arg(occupied));
        return results;
    }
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
        if (!outcome.ok) {
            // What follows builds on this step: nothing more is done to the unit.
            Q_EMIT Finished(false, Txt(335).arg(i + 1).arg(names.at(i), outcome.detail));
            return results;
        }
    }
    Q_EMIT Finished(true, Txt(334));
    return results;
}
