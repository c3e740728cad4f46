/*
 * Reads backend options out of the command line and builds either the simulated backend or the
 * libusb one. TakeBackendOptions fills the choice that CreateBackend then turns into a backend.
 */
#include "device/BackendFactory.h"

#include "device/libusb/LibusbBackend.h"
#include "device/sim/SimBackend.h"

bool TakeBackendOptions(QStringList &args, const QString &usbIdSetting, BackendChoice *choice, QString *folder,
                        QString *error)
{
    bool simulate = false;
    // Simulation options are taken out of args first; the loop below sees only what remains.
    if (!SimOptions::Parse(args, &choice->sim, &simulate, error))
        return false;
    choice->simulate = simulate;
    QStringList rest;
    QString usbIds;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        // When an option is given twice, the later value wins. A value that looks like an option
        // is still taken as the value.
        if (arg == QLatin1String("--usb-id") || arg == QLatin1String("--folder")) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            (arg == QLatin1String("--usb-id") ? usbIds : *folder) = args.at(++i);
        } else {
            rest << arg;
        }
    }
    // An empty --usb-id value also falls back to the stored setting.
    if (usbIds.isEmpty())
        usbIds = usbIdSetting;
    if (!usbIds.isEmpty() && !UsbId::ParseList(usbIds, &choice->ids)) {
        *error = QStringLiteral("bad USB id list \"%1\": write VVVV:PPPP in hexadecimal, several separated by commas").arg(usbIds);
        return false;
    }
    args = rest;
    return true;
}

std::unique_ptr<UsbBackend> CreateBackend(const BackendChoice &choice)
{
    if (choice.simulate)
        return std::make_unique<SimBackend>(choice.sim);
    QList<UsbId> ids = choice.ids;
    // With no ids given or stored, libusb looks for the default id only.
    if (ids.isEmpty())
        ids.append(UsbId::Default());
    return std::make_unique<LibusbBackend>(ids);
}

SimBus *SimulatedBus(UsbBackend *backend)
{
    // Only a SimBackend has a bus; any other backend gives nullptr.
    auto *sim = dynamic_cast<SimBackend *>(backend);
    return sim ? &sim->bus() : nullptr;
}
