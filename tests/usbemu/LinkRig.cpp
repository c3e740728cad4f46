/*
 * Builds the two LinkRig variants: one reaches the simulated unit through the in-process
 * SimBackend, the other through an emulated USB bus that LibusbBackend opens. Start installs a
 * backend and opens a probed UnitSession over it, and Stop tears them down session first.
 */
#include "tests/usbemu/LinkRig.h"

#include "device/emu/UsbEmulator.h"
#include "device/libusb/LibusbBackend.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimUnit.h"
#include "tests/support/SimHarness.h"

namespace {

class SimRig : public LinkRig
{
public:
    explicit SimRig(const SimOptions &options)
    {
        auto backend = std::make_unique<SimBackend>(options);
        // The bus pointer is taken before the backend is moved into Start; moving the unique_ptr
        // leaves the object where it is, so m_bus stays valid.
        m_bus = &backend->bus();
        Start(std::move(backend));
    }
    void WithUnit(const std::function<void(SimUnit &)> &f) override { f(m_bus->unit()); }
    void PlugIn() override { m_bus->PlugIn(); }
    void Unplug() override { m_bus->Unplug(); }

private:
    SimBus *m_bus = nullptr;
};

class UsbRig : public LinkRig
{
public:
    explicit UsbRig(const SimOptions &options)
        : m_emulator(std::make_unique<UsbEmulator>(options, EmulatedId()))
    {
        // Without a working emulator no backend or session is created; problem() then says why,
        // and callers must check it before using session().
        if (m_emulator->error().isEmpty())
            Start(std::make_unique<LibusbBackend>(QList<UsbId>{EmulatedId()}));
    }
    // libusb lets go of the bus before the bus goes away.
    ~UsbRig() override { Stop(); }
    QString problem() const override { return m_emulator->error(); }
    void WithUnit(const std::function<void(SimUnit &)> &f) override { m_emulator->WithUnit(f); }
    void PlugIn() override { m_emulator->PlugIn(); }
    void Unplug() override { m_emulator->Unplug(); }

private:
    std::unique_ptr<UsbEmulator> m_emulator;
};

}

UsbId EmulatedId()
{
    return UsbId{0xf055, 0x4501};
}

std::unique_ptr<LinkRig> LinkRig::Make(const QString &transport, SimModel model, const QStringList &simArgs)
{
    const SimOptions options = MakeSimOptions(model, simArgs);
    if (transport == QLatin1String("usb"))
        return std::make_unique<UsbRig>(options);
    return std::make_unique<SimRig>(options);
}

LinkRig::~LinkRig()
{
    Stop();
}

void LinkRig::Start(std::unique_ptr<UsbBackend> backend)
{
    m_backend = std::move(backend);
    // The session holds a reference to the backend, so the backend is stored first here and
    // released after the session in Stop.
    m_session = std::make_unique<UnitSession>(*m_backend, prompt, debug, dir.path());
    m_session->setCommandTimeoutMs(2000);
    m_session->CreateInstances();
    m_session->Probe();
}

void LinkRig::Stop()
{
    m_session.reset();
    m_backend.reset();
}
