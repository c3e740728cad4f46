#include "device/UsbStatus.h"

namespace UsbStatus {

QString StatusText(uint32_t status)
{
    switch (status) {
    case Success: return QStringLiteral("No error.");
    case READ_QUEUE_EMPTY: return QStringLiteral("No filled read buffer is waiting.");
    case WRITE_QUEUE_FULL: return QStringLiteral("Every write buffer is queued.");
    case NotOpen: return QStringLiteral("The USB unit is not open.");
    case NoDevice: return QStringLiteral("The USB unit is no longer connected.");
    case NoSuchEndpoint: return QStringLiteral("The unit has no endpoint with that address.");
    case NotAttached: return QStringLiteral("The pipe is not bound to an endpoint.");
    case StreamActive: return QStringLiteral("A transfer stream is already running on this pipe.");
    case NoStream: return QStringLiteral("No transfer stream is running on this pipe.");
    case BadParameter: return QStringLiteral("A transfer parameter is out of range.");
    case TransferFailed: return QStringLiteral("The USB transfer failed.");
    case AccessDenied:
        return QStringLiteral("Access to the USB unit was denied. Install the udev rule for the unit "
                              "(see the README) or run as a user allowed to use the USB bus.");
    case Busy: return QStringLiteral("The USB unit is in use by another program.");
    case NoResult: return QStringLiteral("No write result is waiting.");
    case Timeout: return QStringLiteral("The USB transfer timed out.");
    case BackendFailure: return QStringLiteral("The USB subsystem could not be started.");
    default: break;
    }
    return QStringLiteral("USB error 0x%1.").arg(status, 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

}
