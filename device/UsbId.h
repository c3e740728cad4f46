#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// A USB vendor:product id as written by lsusb, "VVVV:PPPP" in hexadecimal.
struct UsbId
{
    uint16_t vendor = 0;
    uint16_t product = 0;

    bool operator==(const UsbId &o) const { return vendor == o.vendor && product == o.product; }
    QString toString() const;
    static bool Parse(const QString &text, UsbId *id);
    // A comma list such as the "Usb"/"Ids" setting; false if any entry is malformed.
    static bool ParseList(const QString &text, QList<UsbId> *ids);
    // The id the udev rule shipped with the program names.
    static UsbId Default() { return UsbId{0x04b4, 0x4500}; }
};
