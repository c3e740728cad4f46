/*
 * Stores the firmware version text and announces every read of it.
 */
#include "config/ConfigRecords.h"

void ConfigRecords::SetSoftVer(const QString &version)
{
    m_softVer = version;
    Q_EMIT FirmwareVersionRead(version);
}
