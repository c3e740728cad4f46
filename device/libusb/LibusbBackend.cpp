#include "device/libusb/LibusbBackend.h"

#include "device/libusb/LibusbContext.h"
#include "device/libusb/LibusbDevice.h"
#include "device/libusb/LibusbPipe.h"

LibusbBackend::LibusbBackend(const QList<UsbId> &ids)
    : m_context(std::make_shared<LibusbContext>(ids))
{
}

LibusbBackend::~LibusbBackend() = default;

std::unique_ptr<UsbDevice> LibusbBackend::CreateDevice()
{
    return std::make_unique<LibusbDevice>(m_context);
}

std::unique_ptr<UsbPipe> LibusbBackend::CreatePipe()
{
    return std::make_unique<LibusbPipe>(m_context);
}
