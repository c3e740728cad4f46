#include "device/libusb/LibusbDevice.h"

#include "device/UsbStatus.h"
#include "device/libusb/LibusbContext.h"
#include "device/libusb/LibusbStatus.h"

#include <libusb.h>

using namespace UsbStatus;

LibusbDevice::LibusbDevice(std::shared_ptr<LibusbContext> context)
    : m_context(std::move(context))
{
    connect(m_context.get(), &LibusbContext::Arrived, this, [this] {
        if (m_notify)
            Q_EMIT PnPAddNotification();
    });
    connect(m_context.get(), &LibusbContext::Left, this, [this] {
        if (m_notify)
            Q_EMIT PnPRemoveNotification();
    });
}

LibusbDevice::~LibusbDevice() = default;

int LibusbDevice::CountUnits(const QString &)
{
    return m_context->CountUnits();
}

uint32_t LibusbDevice::OpenUnit(int unit)
{
    if (unit != 0)
        return NoDevice;
    return m_context->Open();
}

void LibusbDevice::CloseUnit()
{
    m_context->Close();
}

uint32_t LibusbDevice::DeclareInterface(int interface, int alternate, int)
{
    // Interface 0 was claimed when the unit was opened.
    if (!m_context->handle())
        return NotOpen;
    if (interface != 0)
        return BadParameter;
    if (alternate == 0)
        return Success;
    return LibusbStatus::FromError(libusb_set_interface_alt_setting(m_context->handle(), interface, alternate));
}

uint32_t LibusbDevice::ApplyConfiguration(int)
{
    // The unit has one configuration, active since it was plugged in; setting
    // it again would reset its endpoints.
    return m_context->handle() ? Success : NotOpen;
}

void LibusbDevice::ClearInterfaces()
{
    // The interface is released when the unit is closed.
}

uint32_t LibusbDevice::PrepareNotify(const QString &)
{
    // Without hot-plug support the program still works with the unit found
    // at start; diagnostic() says so.
    return Success;
}

uint32_t LibusbDevice::EnableNotify(const QString &)
{
    m_notify = true;
    return Success;
}

QString LibusbDevice::diagnostic() const
{
    return m_context->diagnostic();
}

QString LibusbDevice::place() const
{
    return m_context->openPlace();
}
