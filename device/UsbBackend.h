#pragma once

#include <memory>

class UsbDevice;
class UsbPipe;

// Makes the device and pipe instances of one bulk-pipe layer. The instances
// of one backend share its connection to the unit.
class UsbBackend
{
public:
    virtual ~UsbBackend() = default;
    virtual std::unique_ptr<UsbDevice> CreateDevice() = 0;
    virtual std::unique_ptr<UsbPipe> CreatePipe() = 0;
};
