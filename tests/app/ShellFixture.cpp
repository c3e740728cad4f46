/*
 * Builds the main window over a backend, a simulated unit unless another backend is given, with a
 * scripted prompt and a temporary program folder, and reads back as text the commands the
 * simulated unit received. The window exists only after Start; until then w is empty.
 */
#include "device/UnitSession.h"
#include "tests/app/ShellFixture.h"

#include "device/BackendFactory.h"
#include "device/DeviceLink.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimUnit.h"
#include "tests/support/SimHarness.h"

ShellFixture::ShellFixture(SimModel model, const QStringList &simArgs)
    : backend(std::make_unique<SimBackend>(MakeSimOptions(model, simArgs)))
{
}

ShellFixture::ShellFixture(std::unique_ptr<UsbBackend> b)
    : backend(std::move(b))
{
}

ShellFixture::~ShellFixture()
{
    // The window is destroyed first, while the backend, prompt and folder it was built on still
    // exist.
    w.reset();
}

bool ShellFixture::Start()
{
    // Unplugging before the window is built makes it start with no unit present.
    if (m_unplugFirst)
        bus().Unplug();
    w = std::make_unique<MainWindow>(*backend, prompt, dir.path());
    w->QuitOnClose = false;
    w->session().setCommandTimeoutMs(2000);
    if (!w->Load())
        return false;
    w->show();
    w->Probe();
    return true;
}

SimBus &ShellFixture::bus()
{
    return *SimulatedBus(backend.get());
}

SimUnit &ShellFixture::unit()
{
    return bus().unit();
}

QStringList ShellFixture::Commands() const
{
    QStringList list;
    SimBus *sim = SimulatedBus(backend.get());
    if (!sim)
        return list;
    // Only messages on endpoints 0x01 and 0x02 are counted as commands; the others are left out of
    // the list.
    for (const auto &[endpoint, data] : sim->unit().Received())
        if (endpoint == 0x01 || endpoint == 0x02)
            list << QString::fromLatin1(SimUnit::CommandText(data));
    return list;
}

int ShellFixture::CommandCount(const QString &command) const
{
    return static_cast<int>(Commands().count(command));
}
