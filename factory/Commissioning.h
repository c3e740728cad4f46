#pragma once

#include "factory/CommissionSteps.h"

#include <QList>
#include <QObject>

class Prompt;
class UnitSession;

// "Commision": the seven steps in their order, as one operation of the
// unit's session. A unit that may not be new (a serial number, pictures)
// is commissioned only after the operator confirmed it, once, before the
// first step. A failed step ends the run: no later step runs.
class Commissioning : public QObject
{
    Q_OBJECT
public:
    struct StepResult
    {
        QString name;  // "clock", "serial", "firmware", "config-read", "config-write", "test-all", "format"
        StepOutcome outcome;
    };

    Commissioning(CommissionSteps &steps, Prompt &prompt, UnitSession *session = nullptr, QObject *parent = nullptr);

    QList<StepResult> CmdCommision_Click();
    bool Busy() const { return m_busy; }
    static bool AllPassed(const QList<StepResult> &results);
    static QStringList StepNames();

Q_SIGNALS:
    void StepStarted(int index, const QString &name);
    void StepFinished(int index, const QString &name, bool ok, const QString &detail);
    void BusyChanged(bool busy);
    // The run ended: passed every step, or the text that says where and why not.
    void Finished(bool passed, const QString &verdict);

private:
    void Begin();
    void End();
    QList<StepResult> RunSteps();

    CommissionSteps &m_steps;
    Prompt &m_prompt;
    UnitSession *m_session;
    bool m_busy = false;
};
