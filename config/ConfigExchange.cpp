#include "config/ConfigExchange.h"

#include "config/ConfigRecords.h"
#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/EventWait.h"
#include "device/ReplyText.h"

ConfigExchange::ConfigExchange(UnitSession &session, ConfigRecords &records, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_records(records)
{
}

// One exchange; the first refused one of a read or write is kept in Problem.
QString ConfigExchange::Ask(const QString &command)
{
    const QString reply = m_session.Command(command).Shown();
    if (ReplyText::Failed(reply) && Problem.isEmpty())
        Problem = QStringLiteral("%1: %2").arg(command.left(4), ReplyText::Printable(reply));
    return reply;
}

bool ConfigExchange::ReadUnitConfig()
{
    Problem.clear();
    LastReadOk = false;
    if (!m_session.connected())
        return false;
    m_records.SetSoftVer(Ask(QStringLiteral("C:21")));

    // A failing command leaves its failure text in the record, where
    // OfferUnsentConfig recognises it.
    UnitConfig &cfg = m_records.UnitCfg;
    cfg.Config = UnitConfig::Fit(Ask(QStringLiteral("C:33")).left(43), UnitConfig::ConfigWidth);
    const QString texts = Ask(QStringLiteral("C:35"));
    cfg.TaxiNumber = UnitConfig::Fit(UnitConfig::TrimRight(texts.mid(0, 20)), UnitConfig::TaxiNumberWidth);
    cfg.UserString = UnitConfig::Fit(UnitConfig::TrimRight(texts.mid(20, 20)), UnitConfig::UserStringWidth);
    cfg.BaudRate = UnitConfig::Fit(Ask(QStringLiteral("C:45")).right(1), UnitConfig::BaudRateWidth);
    LastReadOk = Problem.isEmpty();
    Q_EMIT UnitConfigRead();
    return LastReadOk;
}

bool ConfigExchange::WriteUnitConfig()
{
    Problem.clear();
    const UnitConfig &cfg = m_records.UnitCfg;
    Ask(QStringLiteral("C:32") + UnitConfig::Fit(cfg.Config, UnitConfig::ConfigWidth));
    EventWait::Pause(PauseMs);
    Ask(QStringLiteral("C:36") + UnitConfig::Fit(cfg.TaxiNumber, UnitConfig::TaxiNumberWidth)
        + UnitConfig::Fit(cfg.UserString, UnitConfig::UserStringWidth));
    if (SendableBaud(cfg.BaudRate)) {
        EventWait::Pause(PauseMs);
        Ask(QStringLiteral("C:44") + cfg.BaudRate.left(1));
    }
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::ConfigWritten), QString(), QString(),
                             QStringLiteral("taxi number \"%1\", user text \"%2\", configuration %3%4")
                                 .arg(cfg.TaxiNumber.trimmed(), cfg.UserString.trimmed(), cfg.Config.trimmed(),
                                      Problem.isEmpty() ? QStringLiteral("; confirmed by the unit") : QStringLiteral("; not confirmed (") + Problem + QLatin1Char(')')));
    Q_EMIT UnitConfigWritten();
    return Problem.isEmpty();
}

bool ConfigExchange::SendableBaud(const QString &baudRate)
{
    return !baudRate.isEmpty() && baudRate.at(0).isDigit() && baudRate.at(0).unicode() < 128;
}
