#pragma once

#include "device/UnitMode.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// A unit seen on the bus, before anyone works with it: where it is plugged
// in, what its endpoints make it, and the serial string its USB descriptor
// carries (units programmed before that string existed report none).
struct AttachedUnit
{
    enum class State {
        Free,       // can be opened
        Busy,       // claimed by another program
        Unopenable, // cannot be opened; problem says why
    };

    // Bus number and port path, as the kernel names the device: "1-2", "3-1.4".
    QString place;
    UnitMode mode = UnitMode::None;
    QString usbSerial;
    State state = State::Free;
    QString problem;

    // True for a text in the form of a bus place ("1-2", "1-1.3").
    static bool IsPlace(const QString &text);
    // What the probe makes of a unit with these endpoints.
    static UnitMode ModeOf(const std::vector<uint8_t> &endpoints);
    // "ZK4500s", "QV3", "ZK4500s boot loader", "QV3 boot loader", "unknown".
    static QString ModelName(UnitMode mode);
    // Sorted by bus, then port path, so lists read in the order of the hub.
    static void Sort(QList<AttachedUnit> &units);
};
