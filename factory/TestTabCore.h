#pragma once

#include "factory/CommandLine.h"
#include "factory/Commissioning.h"
#include "factory/FactoryTests.h"
#include "factory/SerialProgrammer.h"
#include "factory/UnitCommissionSteps.h"

#include <QObject>

// Everything the Test tab works with, without widgets: the factory tests,
// serial programming, commissioning and the engineering command line.
// The tab's widgets bind to these objects by their control names.
class TestTabCore : public QObject
{
    Q_OBJECT
public:
    TestTabCore(UnitSession &session, Prompt &prompt, QObject *parent = nullptr)
        : QObject(parent)
        , tests(session, prompt)
        , serial(session, prompt, tests.TxtDEBUG)
        , commandLine(session, prompt)
        , steps(session, tests, serial)
        , commissioning(steps, prompt, &session)
    {
    }

    FactoryTests tests;
    SerialProgrammer serial;
    CommandLine commandLine;
    UnitCommissionSteps steps;
    Commissioning commissioning;
};
