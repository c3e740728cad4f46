#pragma once

#include "device/UsbDevice.h"

#include <memory>

class LibusbContext;

// The device instance on libusb: opens the unit through the shared context
// and passes on its arrival and removal once notification is enabled.
class LibusbDevice : public UsbDevice
{
    Q_OBJECT
public:
    explicit LibusbDevice(std::shared_ptr<LibusbContext> context);
    ~LibusbDevice() override;

    int CountUnits(const QString &interfaceGuid) override;
    uint32_t OpenUnit(int unit) override;
    void CloseUnit() override;
    uint32_t DeclareInterface(int interface, int alternate, int transferSize) override;
    uint32_t ApplyConfiguration(int configuration) override;
    void ClearInterfaces() override;
    uint32_t PrepareNotify(const QString &interfaceGuid) override;
    uint32_t EnableNotify(const QString &interfaceGuid) override;
    QString diagnostic() const override;
    QString place() const override;

private:
    std::shared_ptr<LibusbContext> m_context;
    bool m_notify = false;
};
