#pragma once

#include "test/CommandLine.h"
#include "test/Commissioning.h"
#include "test/FactoryTests.h"
#include "test/SerialProgrammer.h"
#include "test/UnitCommissionSteps.h"

#include <QObject>

// Everything the Test tab works with, without widgets: the factory tests,
// serial programming, commissioning and the engineering command line.
// The tab's widgets bind to these objects by their control names.
class TestTabCore : public QObject
{
    Q_OBJECT
public:
    TestTabCore(DeviceLink &link, Prompt &prompt, UnitSerialFields &serialFields, QObject *parent = nullptr)
        : QObject(parent)
        , tests(link, prompt, serialFields)
        , serial(link, prompt, tests.TxtDEBUG)
        , commandLine(link, prompt)
        , steps(tests, serial)
        , commissioning(steps)
    {
    }

    FactoryTests tests;
    SerialProgrammer serial;
    CommandLine commandLine;
    UnitCommissionSteps steps;
    Commissioning commissioning;
};
