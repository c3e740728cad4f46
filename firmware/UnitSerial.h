#pragma once

#include <QString>

class DeviceLink;
class UnitInfo;

// The serial number and board version as the Information tab holds them:
// the update checks them before it programs anything. Attached to the
// Information tab's readout it reads and writes that tab's boxes; on its
// own it keeps its own and asks the unit with "C:22".
class UnitSerial
{
public:
    explicit UnitSerial(DeviceLink &link) : m_link(link) {}

    void Attach(UnitInfo *info) { m_info = info; }

    QString TxtSerNO() const;
    QString TxtPCB_VER() const;

    // The Information tab's whole readout, or "C:22" without one.
    void ReadUnitInfo();
    // "C:22" into TxtSerNO, its first two characters into TxtPCB_VER.
    void ReadSerial();

private:
    DeviceLink &m_link;
    UnitInfo *m_info = nullptr;
    QString m_serial;
    QString m_board;
};
