/*
 * Translates libusb's error codes and transfer outcomes into the UsbStatus codes of the bulk-pipe
 * layer. Any code not listed in either switch becomes TransferFailed.
 */
#include "device/libusb/LibusbStatus.h"

#include "device/UsbStatus.h"

#include <libusb.h>

namespace LibusbStatus {

uint32_t FromError(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_SUCCESS: return UsbStatus::Success;
    case LIBUSB_ERROR_ACCESS: return UsbStatus::AccessDenied;
    // A device that vanished and an entity that was not found are both reported as NoDevice.
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return UsbStatus::NoDevice;
    case LIBUSB_ERROR_BUSY: return UsbStatus::Busy;
    case LIBUSB_ERROR_TIMEOUT: return UsbStatus::Timeout;
    case LIBUSB_ERROR_INVALID_PARAM: return UsbStatus::BadParameter;
    case LIBUSB_ERROR_NOT_SUPPORTED: return UsbStatus::BackendFailure;
    default: return UsbStatus::TransferFailed;
    }
}

uint32_t FromTransfer(int transferStatus)
{
    switch (transferStatus) {
    case LIBUSB_TRANSFER_COMPLETED: return UsbStatus::Success;
    case LIBUSB_TRANSFER_TIMED_OUT: return UsbStatus::Timeout;
    case LIBUSB_TRANSFER_NO_DEVICE: return UsbStatus::NoDevice;
    // A cancelled transfer is reported as NoStream, not as a failed transfer.
    case LIBUSB_TRANSFER_CANCELLED: return UsbStatus::NoStream;
    default: return UsbStatus::TransferFailed;
    }
}

}
