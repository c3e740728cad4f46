#pragma once

#include "device/UsbId.h"
#include "device/sim/SimTypes.h"

#include <QList>
#include <QStringList>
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

// Takes --simulate MODEL with the --sim-* options, --usb-id VVVV:PPPP[,...]
// and --folder DIR out of args, wherever they stand, and leaves the rest.
// Without --usb-id the ids come from usbIdSetting (the stored "Usb"/"Ids"
// text). False with *error on a malformed option.
bool TakeBackendOptions(QStringList &args, const QString &usbIdSetting, BackendChoice *choice, QString *folder,
                        QString *error);

std::unique_ptr<UsbBackend> CreateBackend(const BackendChoice &choice);
// The simulated bus behind a backend made for simulation, else nullptr.
SimBus *SimulatedBus(UsbBackend *backend);
