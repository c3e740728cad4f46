#include "config/ConfigExchange.h"

#include "config/ConfigRecords.h"
#include "device/AuditLog.h"
#include "device/DeviceLink.h"
#include "device/EventWait.h"

ConfigExchange::ConfigExchange(DeviceLink &link, ConfigRecords &records, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_records(records)
{
}

void ConfigExchange::ReadUnitConfig()
{
    if (!m_link.UsbConnected)
        return;
    m_records.SetSoftVer(m_link.DownLoadCommand(QStringLiteral("C:21")));

    // A failing command leaves its failure text in the record, where
    // OfferUnsentConfig recognises "No USB".
    UnitConfig &cfg = m_records.UnitCfg;
    cfg.Config = UnitConfig::Fit(m_link.DownLoadCommand(QStringLiteral("C:33")).left(43), UnitConfig::ConfigWidth);
    const QString texts = m_link.DownLoadCommand(QStringLiteral("C:35"));
    cfg.TaxiNumber = UnitConfig::Fit(UnitConfig::TrimRight(texts.mid(0, 20)), UnitConfig::TaxiNumberWidth);
    cfg.UserString = UnitConfig::Fit(UnitConfig::TrimRight(texts.mid(20, 20)), UnitConfig::UserStringWidth);
    cfg.BaudRate = UnitConfig::Fit(m_link.DownLoadCommand(QStringLiteral("C:45")).right(1), UnitConfig::BaudRateWidth);
    Q_EMIT UnitConfigRead();
}

void ConfigExchange::WriteUnitConfig()
{
    const UnitConfig &cfg = m_records.UnitCfg;
    m_link.DownLoadCommand(QStringLiteral("C:32") + UnitConfig::Fit(cfg.Config, UnitConfig::ConfigWidth));
    EventWait::Pause(PauseMs);
    m_link.DownLoadCommand(QStringLiteral("C:36") + UnitConfig::Fit(cfg.TaxiNumber, UnitConfig::TaxiNumberWidth)
                           + UnitConfig::Fit(cfg.UserString, UnitConfig::UserStringWidth));
    if (SendableBaud(cfg.BaudRate)) {
        EventWait::Pause(PauseMs);
        m_link.DownLoadCommand(QStringLiteral("C:44") + cfg.BaudRate.left(1));
    }
    if (m_link.Audit)
        m_link.Audit->Record(QString::fromLatin1(AuditLog::ConfigWritten), QString(), QString(),
                             QStringLiteral("taxi number \"%1\", user text \"%2\", configuration %3")
                                 .arg(cfg.TaxiNumber.trimmed(), cfg.UserString.trimmed(), cfg.Config.trimmed()));
    Q_EMIT UnitConfigWritten();
}

bool ConfigExchange::SendableBaud(const QString &baudRate)
{
    return !baudRate.isEmpty() && baudRate.at(0).isDigit() && baudRate.at(0).unicode() < 128;
}
