#pragma once

#include "device/UsbId.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// What an emulated unit looks like to the host: its USB descriptors and
// the sysfs/udev record umockdev turns into a device.
struct EmuIdentity
{
    UsbId id;
    std::vector<uint8_t> endpoints;
    QString manufacturer = QStringLiteral("Vimbrola");
    QString product;
    QString serial;
};

namespace EmuDescriptors {
// The unit is a full-speed device: its 64-byte bulk packets divide the
// program's 63360-byte read buffers, so a transfer that fills its last
// buffer exactly is closed by a zero-length packet.
constexpr int kMaxPacket = 64;
// Device descriptor followed by the one configuration with interface 0 and its endpoints.
QByteArray Descriptors(const EmuIdentity &identity);
// String descriptor: index 0 the language list, 1 manufacturer, 2 product, 3 serial.
QByteArray String(const EmuIdentity &identity, int index);
// umockdev's text record of the device (P:, E:, A:, H: lines).
QByteArray Record(const EmuIdentity &identity, const QByteArray &sysPath, int busnum, int devnum);
}
