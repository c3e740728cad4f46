#pragma once

#include "device/Prompt.h"
#include "device/sim/SimFactory.h"
#include "resources/StringTable.h"
#include "device/sim/SimIdentity.h"
#include "factory/TestTabCore.h"
#include "tests/support/SimHarness.h"

#include <functional>

// An operator at the bench: answers the LED questions from a script and
// presses the trigger button each prompt asks for, letting go of the others.
class BenchOperator : public Prompt
{
public:
    SimFactory *unit = nullptr;
    bool pressesButtons = true;
    QList<bool> answers;
    QStringList said;
    std::function<void(const QString &)> onMessage;

    void Message(const QString &text) override
    {
        said << text;
        if (unit && pressesButtons) {
            unit->Press(SimFactory::Door, text == Txt(201));
            unit->Press(SimFactory::Emergency, text == Txt(202));
            unit->Press(SimFactory::Meter, text == Txt(203));
        }
        if (onMessage)
            onMessage(text);
    }
    bool OkCancel(const QString &text) override { return YesNo(text); }
    bool YesNo(const QString &text) override
    {
        said << text;
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

// A simulated unit with the Test tab's core on it.
struct FactoryBench
{
    explicit FactoryBench(const QStringList &simArgs = {}, SimModel model = SimModel::ZK4500s)
        : harness(model, simArgs)
        , core(*harness.session, bench)
    {
        bench.unit = harness.unit().Module<SimFactory>();
        harness.unit().ClearReceived();
    }

    // Command texts the unit received, oldest first.
    QStringList Sent()
    {
        return harness.unit().ReceivedCommands();
    }

    // The unit has this serial number, and its session has heard it (as
    // after the Information tab's readout); "" leaves the number unheard.
    void KnowSerial(const QString &serial)
    {
        harness.unit().Module<SimIdentity>()->serial = serial;
        if (!serial.isEmpty())
            harness.session->Command(QStringLiteral("C:22"));
        harness.unit().ClearReceived();
    }

    SimHarness harness;
    BenchOperator bench;
    TestTabCore core;
    FactoryTests &tests() { return core.tests; }
};
