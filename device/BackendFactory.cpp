#include "device/BackendFactory.h"

#include "device/libusb/LibusbBackend.h"
#include "device/sim/SimBackend.h"

std::unique_ptr<UsbBackend> CreateBackend(const BackendChoice &choice)
{
    if (choice.simulate)
        return std::make_unique<SimBackend>(choice.sim);
    QList<UsbId> ids = choice.ids;
    if (ids.isEmpty())
        ids.append(UsbId::Default());
    return std::make_unique<LibusbBackend>(ids);
}

SimBus *SimulatedBus(UsbBackend *backend)
{
    auto *sim = dynamic_cast<SimBackend *>(backend);
    return sim ? &sim->bus() : nullptr;
}
