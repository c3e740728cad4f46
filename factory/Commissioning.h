#pragma once

#include "factory/CommissionSteps.h"

#include <QList>
#include <QObject>

// "Commision": the seven steps in their order, each run whatever the
// others gave, each leaving its own result.
class Commissioning : public QObject
{
    Q_OBJECT
public:
    struct StepResult
    {
        QString name;  // "clock", "serial", "firmware", "config-read", "config-write", "test-all", "format"
        StepOutcome outcome;
    };

    explicit Commissioning(CommissionSteps &steps, QObject *parent = nullptr);

    QList<StepResult> CmdCommision_Click();
    bool Busy() const { return m_busy; }
    static bool AllPassed(const QList<StepResult> &results);
    static QStringList StepNames();

Q_SIGNALS:
    void StepStarted(int index, const QString &name);
    void StepFinished(int index, const QString &name, bool ok, const QString &detail);
    void BusyChanged(bool busy);

private:
    CommissionSteps &m_steps;
    bool m_busy = false;
};
