/*
 * Maps each bulk-pipe status to a sentence from the string table, with a fallback that shows the
 * raw code of an unknown status.
 */
#include "device/UsbStatus.h"

#include "resources/StringTable.h"

namespace UsbStatus {

QString StatusText(uint32_t status)
{
    switch (status) {
    case Success: return Txt(939);
    case READ_QUEUE_EMPTY: return Txt(940);
    case WRITE_QUEUE_FULL: return Txt(941);
    case NotOpen: return Txt(942);
    case NoDevice: return Txt(943);
    case NoSuchEndpoint: return Txt(944);
    case NotAttached: return Txt(945);
    case StreamActive: return Txt(946);
    case NoStream: return Txt(947);
    case BadParameter: return Txt(948);
    case TransferFailed: return Txt(949);
    case AccessDenied:
        return Txt(950);
    case Busy: return Txt(951);
    case NoResult: return Txt(952);
    case Timeout: return Txt(953);
    case BackendFailure: return Txt(954);
    default: break;
    }
    // An unknown code is padded to eight hex digits, so 0x1234 becomes 00001234. The whole
    // sentence is then uppercased, and the replace turns any "0X" this produces back into "0x".
    return Txt(955).arg(status, 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

}
