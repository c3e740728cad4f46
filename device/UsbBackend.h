#pragma once

#include "device/AttachedUnit.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class UsbDevice;
class UsbPipe;

// Makes the device and pipe instances of one bulk-pipe layer. The instances
// of one backend share its connection to one unit at a time: the unit at
// the selected bus place, or without a choice the first unit found.
class UsbBackend
{
public:
    virtual ~UsbBackend() = default;
    virtual std::unique_ptr<UsbDevice> CreateDevice() = 0;
    virtual std::unique_ptr<UsbPipe> CreatePipe() = 0;

    // Every unit on the bus, without claiming any.
    virtual QList<AttachedUnit> Units() { return {}; }
    // Instances made from now on reach only the unit at place ("1-2");
    // empty: the first unit found. Units elsewhere on the bus arriving or
    // leaving are not told to them.
    virtual void SelectUnit(const QString &place) { m_place = place; }
    QString selectedPlace() const { return m_place; }

    // Called on the GUI thread, outside the layer, whenever any unit arrived
    // or left (the window's unit list follows it).
    std::function<void()> BusChanged;

protected:
    QString m_place;
};
