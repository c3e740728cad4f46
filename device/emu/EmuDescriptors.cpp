/*
 * Builds what an emulated unit shows the host: its standard USB device, configuration and string
 * descriptors, and umockdev's text record, which embeds those descriptors as hex. Multi-byte
 * fields are written little-endian, as USB requires.
 */
#include "device/emu/EmuDescriptors.h"

namespace {

void Put16(QByteArray &out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

}

namespace EmuDescriptors {

QByteArray Descriptors(const EmuIdentity &identity)
{
    // The 18-byte device descriptor: USB 2.0, class set per interface, 64-byte control packets,
    // then the ids, release 1.00, string indices 1 to 3 and one configuration.
    QByteArray device = Bytes({18, 1, 0x00, 0x02, 0, 0, 0, 64});
    Put16(device, identity.id.vendor);
    Put16(device, identity.id.product);
    device += Bytes({0x00, 0x01, 1, 2, 3, 1});

    QByteArray endpoints;
    for (uint8_t ep : identity.endpoints) {
        // Each 7-byte endpoint descriptor is bulk, with kMaxPacket-byte packets.
        endpoints += Bytes({7, 5, ep, 0x02});
        Put16(endpoints, kMaxPacket);
        endpoints.append('\0');
    }
    const QByteArray iface = Bytes({9, 4, 0, 0, static_cast<int>(identity.endpoints.size()), 0xFF, 0, 0, 0});
    QByteArray config = Bytes({9, 2});
    // The total length counts the 9-byte header, the interface and the endpoints, e.g. 9 + 9 + 2 *
    // 7 = 32 for two endpoints.
    Put16(config, 9 + iface.size() + endpoints.size());
    // One interface, configuration value 1, bus-powered, drawing at most 100 mA in 2 mA units.
    config += Bytes({1, 1, 0, 0x80, 50});
    return device + config + iface + endpoints;
}

QByteArray String(const EmuIdentity &identity, int index)
{
    QString text;
    switch (index) {
    // Index 0 lists the single language id 0x0409.
    case 0: return Bytes({4, 3, 0x09, 0x04});
    case 1: text = identity.manufacturer; break;
    case 2: text = identity.product; break;
    case 3: text = identity.serial; break;
    default: return QByteArray();
    }
    // The text is UTF-16LE behind a 2-byte header, so "AB" gives 6 bytes.
    QByteArray out = Bytes({2 + 2 * static_cast<int>(text.size()), 3});
    for (QChar c : text)
        Put16(out, c.unicode());
    return out;
}

QByteArray Record(const EmuIdentity &identity, const QByteArray &sysPath, int busnum, int devnum)
{
    const QByteArray bus = QByteArray::number(busnum).rightJustified(3, '0');
    const QByteArray dev = QByteArray::number(devnum).rightJustified(3, '0');
    const QByteArray vendor = QByteArray::number(identity.id.vendor, 16).rightJustified(4, '0');
    const QByteArray product = QByteArray::number(identity.id.product, 16).rightJustified(4, '0');
    QByteArray r;
    r += "P: " + sysPath + "\n";
    r += "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n";
    r += "E: DEVNAME=/dev/bus/usb/" + bus + "/" + dev + "\n";
    r += "E: BUSNUM=" + bus + "\nE: DEVNUM=" + dev + "\n";
    r += "E: PRODUCT=" + QByteArray::number(identity.id.vendor, 16) + "/" + QByteArray::number(identity.id.product, 16) + "/100\n";
    r += "E: TYPE=0/0/0\n";
    // Each A: value ends in the two characters \n, the escaped newline that closes the sysfs
    // file's content.
    r += "A: busnum=" + QByteArray::number(busnum) + "\\n\n";
    r += "A: devnum=" + QByteArray::number(devnum) + "\\n\n";
    r += "A: speed=12\\n\n";
    r += "A: idVendor=" + vendor + "\\n\n";
    r += "A: idProduct=" + product + "\\n\n";
    r += "A: bNumConfigurations=1\\n\n";
    r += "A: bConfigurationValue=1\\n\n";
    // The minor number comes from the bus and device numbers, e.g. bus 1, device 33 gives 32.
    r += "A: dev=189:" + QByteArray::number((busnum - 1) * 128 + devnum - 1) + "\\n\n";
    r += "A: manufacturer=" + identity.manufacturer.toLatin1() + "\\n\n";
    r += "A: product=" + identity.product.toLatin1() + "\\n\n";
    if (!identity.serial.isEmpty())
        r += "A: serial=" + identity.serial.toLatin1() + "\\n\n";
    r += "H: descriptors=" + Descriptors(identity).toHex().toUpper() + "\n";
    return r;
}

}
