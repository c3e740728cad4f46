/*
 * Serial number and board version come from the session's facts; a refresh goes through the
 * attached Information readout, or sends "C:22" when none is attached.
 */
#include "firmware/UnitSerial.h"

#include "device/UnitSession.h"
#include "info/UnitInfo.h"

QString UnitSerial::TxtSerNO() const
{
    return m_session.facts().serialText();
}

QString UnitSerial::TxtPCB_VER() const
{
    return m_session.facts().boardVersion();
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
    // The session keeps what the unit answers; the Information tab shows it.
    const CommandResult serial = m_session.Command(QStringLiteral("C:22"));
    if (m_info) {
        m_info->TxtSerNO = serial.Shown();
        // Board version is the serial's first two characters: "36000123" gives "36".
        m_info->TxtPCB_VER = m_info->TxtSerNO.left(2);
        Q_EMIT m_info->Changed();
    }
}
