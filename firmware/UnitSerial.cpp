#include "firmware/UnitSerial.h"

#include "device/DeviceLink.h"

void UnitSerial::Refresh()
{
    if (ReadUnitInfo)
        ReadUnitInfo();
    else
        ReadSerial();
}

void UnitSerial::ReadSerial()
{
    TxtSerNO = m_link.DownLoadCommand(QStringLiteral("C:22"));
    TxtPCB_VER = TxtSerNO.left(2);
}
