#pragma once

#include "device/UsbId.h"
#include "device/sim/SimTypes.h"

#include <QList>
#include <memory>

class UsbBackend;
class SimBus;

// Which bulk-pipe layer the program runs on: the simulated unit, or libusb
// with the vendor:product ids to look for.
struct BackendChoice
{
    bool simulate = false;
    SimOptions sim;
    QList<UsbId> ids;
};

std::unique_ptr<UsbBackend> CreateBackend(const BackendChoice &choice);
// The simulated bus behind a backend made for simulation, else nullptr.
SimBus *SimulatedBus(UsbBackend *backend);
