/*
 * Adapts the shared libusb session to the backend interface: one context, built from the known
 * ids, is shared by every device and pipe this backend creates, and the context's bus-change
 * signal is relayed to the backend's BusChanged callback.
 */
#include "device/libusb/LibusbBackend.h"

#include "device/libusb/LibusbContext.h"
#include "device/libusb/LibusbDevice.h"
#include "device/libusb/LibusbPipe.h"

LibusbBackend::LibusbBackend(const QList<UsbId> &ids)
    : m_context(std::make_shared<LibusbContext>(ids))
{
    // The context is the receiver, so the lambda runs in its thread, and it does nothing while no
    // BusChanged callback is set.
    QObject::connect(m_context.get(), &LibusbContext::BusChanged, m_context.get(), [this] {
        if (BusChanged)
            BusChanged();
    });
}

QList<AttachedUnit> LibusbBackend::Units()
{
    return m_context->Units();
}

void LibusbBackend::SelectUnit(const QString &place)
{
    UsbBackend::SelectUnit(place);
    m_context->SetPlace(place);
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
