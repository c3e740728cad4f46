#include "firmware/UnitSerial.h"

#include "device/DeviceLink.h"
#include "info/UnitInfo.h"

QString UnitSerial::TxtSerNO() const
{
    return m_info ? m_info->TxtSerNO : m_serial;
}

QString UnitSerial::TxtPCB_VER() const
{
    return m_info ? m_info->TxtPCB_VER : m_board;
}

void UnitSerial::ReadUnitInfo()
{
    if (m_info)
        m_info->ReadUnitInfo();
    else
        ReadSerial();
}

void UnitSerial::ReadSerial()
{
    const QString serial = m_link.DownLoadCommand(QStringLiteral("C:22"));
    if (m_info) {
        m_info->TxtSerNO = serial;
        m_info->TxtPCB_VER = serial.left(2);
        Q_EMIT m_info->Changed();
    } else {
        m_serial = serial;
        m_board = serial.left(2);
    }
}
