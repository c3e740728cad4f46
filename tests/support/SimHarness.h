#pragma once

#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimUnit.h"
#include "tests/support/ScriptedPrompt.h"

#include <QTemporaryDir>
#include <memory>

// A unit session on a simulated unit, probed as at the window's load, with a
// fresh program folder and short time limits.
class SimHarness
{
public:
    explicit SimHarness(SimModel model, const QStringList &simArgs = {});
    explicit SimHarness(const SimOptions &options);

    SimBus &bus() { return backend->bus(); }
    SimUnit &unit() { return backend->bus().unit(); }
    QString folder() const { return dir.path(); }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    DebugLog debug;
    std::unique_ptr<SimBackend> backend;
    std::unique_ptr<UnitSession> session;
    // The wire under the session, for the tests of the protocol itself.
    DeviceLink &wire() { return session->wire(); }

private:
    void Start(const SimOptions &options);
};

// SimOptions from command-line words such as {"--sim-latency", "50"}.
SimOptions MakeSimOptions(SimModel model, const QStringList &simArgs = {});
