#include "info/UpdateInfo.h"

#include "device/DeviceLink.h"
#include "info/UnitInfo.h"

UpdateInfo::UpdateInfo(DeviceLink &link, UnitInfo &info, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_info(info)
{
}

void UpdateInfo::ReadUpdateInfo()
{
    Q_EMIT StopRequested();
    const QString sums = m_link.DownLoadCommand(QStringLiteral("C:50"));
    txtUnitCsum3 = sums.right(4);
    txtUnitCsum4 = sums.mid(4, 4);

    m_info.TxtSoftVer = m_link.DownLoadCommand(QStringLiteral("C:21"));
    Q_EMIT m_info.FirmwareVersionRead(m_info.TxtSoftVer);
    Qv3SetVisible = Qv3SetFor(m_link.UnitMode);

    const QString card = m_link.DownLoadCommand(QStringLiteral("C:46"));
    txtVERQV3SD = card.right(4);
    txtCSUMQV3BOOTSD = card.left(4);
    txtCSUMQV3FWSD = card.mid(4, 4);

    m_info.TxtFwCur = m_info.TxtSoftVer;
    m_info.txtVERQV3 = m_info.TxtSoftVer;
    Q_EMIT m_info.Changed();
    Q_EMIT Changed();
}
