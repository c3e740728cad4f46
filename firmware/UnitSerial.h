#pragma once

#include <QString>

class UnitSession;
class UnitInfo;

// The serial number and board version of the unit, as its session knows
// them: the update checks them before it programs anything. Attached to
// the Information tab's readout it reads them with the whole readout; on
// its own it asks the unit with "C:22".
class UnitSerial
{
public:
    explicit UnitSerial(UnitSession &session) : m_session(session) {}

    void Attach(UnitInfo *info) { m_info = info; }

    QString TxtSerNO() const;
    QString TxtPCB_VER() const;

    // The Information tab's whole readout, or "C:22" without one.
    void ReadUnitInfo();
    // "C:22" alone.
    void ReadSerial();

private:
    UnitSession &m_session;
    UnitInfo *m_info = nullptr;
};
