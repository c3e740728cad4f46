#pragma once

#include <QString>

// The serial number and board version as the Information tab shows them
// (TxtSerNO, TxtPCB_VER). The tests read the board version from there and
// fill both when they have to ask the unit themselves.
class UnitSerialFields
{
public:
    virtual ~UnitSerialFields() = default;
    virtual QString TxtPCB_VER() const = 0;
    // The reply to "C:22" goes into TxtSerNO, its first two characters into TxtPCB_VER.
    virtual void ShowSerial(const QString &reply) = 0;
};
