/*
 * Reads the unit's configuration into the records' UnitCfg and writes UnitCfg back, each as an
 * operation the unit session runs around the private Read and Write. Every command goes through
 * Ask, which keeps the first failure in Problem so that the operator's message and the audit line
 * can name it. Read leaves LastReadOk or LastReadFailed for ConfigEditor::TakeReadConfig, and both
 * operations signal when they are done.
 */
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

bool ConfigExchange::Ask(const QString &command, QString *reply)
{
    // Only the first failure of a sequence is kept, labelled with the command's first four
    // characters, such as "C:33: " followed by the printable reply; Read and Write clear Problem
    // before starting.
    const CommandResult result = m_session.Command(command);
    if (reply)
        *reply = result.ok() ? result.text : QString();
    if (!result.ok() && Problem.isEmpty())
        Problem = QStringLiteral("%1: %2").arg(command.left(4), ReplyText::Printable(result.Shown()));
    return result.ok();
}

bool ConfigExchange::ReadUnitConfig()
{
    bool ok = false;
    // ok stays false unless the session runs the lambda before Run returns.
    m_session.Run(QStringLiteral("ReadUnitConfig"), [this, &ok] { ok = Read(); });
    return ok;
}

bool ConfigExchange::Read()
{
    Problem.clear();
    // Both flags stay false on an early return, which TakeReadConfig takes as no unit asked and
    // nothing to report.
    LastReadOk = false;
    LastReadFailed = false;
    // Only a unit probed with its command pipes can be asked (a boot
    // loader cannot); a read that reached no unit says nothing of it.
    if (!m_session.connected() || m_session.pipeSetup() != PipeSetup::CommandPipes)
        return false;
    const CommandResult first = m_session.Command(QStringLiteral("C:21"));
    // Any other failure of the version command still lets the three reads below run, so the read
    // is not whole and Problem names the version command.
    if (first.status == CommandResult::Status::NoUnit || first.status == CommandResult::Status::Cancelled)
        return false;
    QString version = first.ok() ? first.text : QString();
    if (!first.ok())
        Problem = QStringLiteral("C:21: %1").arg(ReplyText::Printable(first.Shown()));
    QString config, texts, baud;
    bool whole = first.ok();
    // The version decides the trigger rows: unknown when it was not given.
    m_records.SetSoftVer(whole ? version : QString());
    // Ask is evaluated before the && so all three commands are sent even after an earlier failure.
    whole = Ask(QStringLiteral("C:33"), &config) && whole;
    whole = Ask(QStringLiteral("C:35"), &texts) && whole;
    whole = Ask(QStringLiteral("C:45"), &baud) && whole;

    UnitConfig &cfg = m_records.UnitCfg;
    // A partial read clears UnitCfg and its source and sets LastReadFailed.
    if (!whole) {
        // What the unit holds is not known: nothing of it is taken.
        cfg = UnitConfig();
        m_records.UnitCfgSource.clear();
        LastReadFailed = true;
        Q_EMIT UnitConfigRead();
        return false;
    }
    // The texts reply holds the taxi number in its first 20 characters and the user text in the
    // next 20; only the last character of the baud reply is the code.
    cfg.Config = UnitConfig::Fit(config.left(43), UnitConfig::ConfigWidth);
    cfg.TaxiNumber = UnitConfig::Fit(UnitConfig::TrimRight(texts.mid(0, 20)), UnitConfig::TaxiNumberWidth);
    cfg.UserString = UnitConfig::Fit(UnitConfig::TrimRight(texts.mid(20, 20)), UnitConfig::UserStringWidth);
    cfg.BaudRate = UnitConfig::Fit(baud.right(1), UnitConfig::BaudRateWidth);
    m_records.UnitCfgSource = QStringLiteral("read from the unit");
    LastReadOk = true;
    Q_EMIT UnitConfigRead();
    return true;
}

bool ConfigExchange::WriteUnitConfig()
{
    bool ok = false;
    m_session.Run(QStringLiteral("WriteUnitConfig"), [this, &ok] { ok = Write(); });
    return ok;
}

bool ConfigExchange::Write()
{
    Problem.clear();
    const UnitConfig &cfg = m_records.UnitCfg;
    // The commands go out in order with a pause between them, each sent whatever the earlier ones
    // answered.
    bool confirmed = Ask(QStringLiteral("C:32") + UnitConfig::Fit(cfg.Config, UnitConfig::ConfigWidth));
    EventWait::Pause(PauseMs);
    confirmed = Ask(QStringLiteral("C:36") + UnitConfig::Fit(cfg.TaxiNumber, UnitConfig::TaxiNumberWidth)
                    + UnitConfig::Fit(cfg.UserString, UnitConfig::UserStringWidth)) && confirmed;
    if (SendableBaud(cfg.BaudRate)) {
        EventWait::Pause(PauseMs);
        confirmed = Ask(QStringLiteral("C:44") + cfg.BaudRate.left(1)) && confirmed;
    }
    // The audit line is written whether or not the unit confirmed, saying which.
    if (m_session.Audit) {
        // The line tells what the unit was sent and where it came from, so
        // that a configuration can be traced to the file an operator chose.
        const QString code = cfg.BaudRate.left(1);
        const QString baud = SendableBaud(cfg.BaudRate) ? QStringLiteral("baud code %1 sent (C:44%1)").arg(code)
            : code.trimmed().isEmpty()                  ? QStringLiteral("no baud code sent (none chosen)")
                                                        : QStringLiteral("no baud code sent (\"%1\" is none)").arg(code);
        const QString source = m_records.UnitCfgSource.isEmpty() ? QStringLiteral("typed") : m_records.UnitCfgSource;
        m_session.Audit->Record(QString::fromLatin1(AuditLog::ConfigWritten), QString(), QString(),
                                QStringLiteral("taxi number \"%1\", user text \"%2\", configuration %3; %4; %5%6")
                                    .arg(cfg.TaxiNumber.trimmed(), cfg.UserString.trimmed(), cfg.Config.trimmed(), baud,
                                         source,
                                         Problem.isEmpty() ? QStringLiteral("; confirmed by the unit")
                                                           : QStringLiteral("; not confirmed (") + Problem + QLatin1Char(')')));
    }
    Q_EMIT UnitConfigWritten();
    return confirmed;
}

bool ConfigExchange::SendableBaud(const QString &baudRate)
{
    // Only a leading ASCII digit is sent: "3" goes out as C:443, while a blank or "X" is not sent.
    return !baudRate.isEmpty() && baudRate.at(0).isDigit() && baudRate.at(0).unicode() < 128;
}
