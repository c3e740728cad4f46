#pragma once

#include "info/UnitInfo.h"
#include "factory/UnitSerialFields.h"

// The tests' view of the Information tab's serial number and board version.
class InfoSerialFields : public UnitSerialFields
{
public:
    explicit InfoSerialFields(UnitInfo &info) : m_info(info) {}

    QString TxtPCB_VER() const override { return m_info.TxtPCB_VER; }
    void ShowSerial(const QString &reply) override
    {
        m_info.TxtSerNO = reply;
        m_info.TxtPCB_VER = reply.left(2);
        Q_EMIT m_info.Changed();
    }

private:
    UnitInfo &m_info;
};
