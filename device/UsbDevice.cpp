/*
 * Turns a bulk-pipe status into a sentence by passing it to UsbStatus.
 */
#include "device/UsbDevice.h"

#include "device/UsbStatus.h"

QString UsbDevice::StatusText(uint32_t status) const
{
    return UsbStatus::StatusText(status);
}
