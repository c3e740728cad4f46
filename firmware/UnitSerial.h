#pragma once

#include <QString>
#include <functional>

class DeviceLink;

// The serial number and board version as the Information tab holds them:
// the update checks them before it programs anything. ReadUnitInfo fills
// both; the window points it at the Information tab's readout, and without
// one the serial number is asked for directly.
class UnitSerial
{
public:
    explicit UnitSerial(DeviceLink &link) : m_link(link) {}

    QString TxtSerNO;
    QString TxtPCB_VER;
    std::function<void()> ReadUnitInfo;

    // Runs ReadUnitInfo, or "C:22" when none was given.
    void Refresh();
    // "C:22" into TxtSerNO, its first two characters into TxtPCB_VER.
    void ReadSerial();

private:
    DeviceLink &m_link;
};
