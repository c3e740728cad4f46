#pragma once

#include <QObject>

class ConfigRecords;
class UnitSession;

// Reads the unit's configuration into UnitCfg ("C:21", "C:33", "C:35",
// "C:45") and writes UnitCfg to the unit ("C:32", "C:36", "C:44").
class ConfigExchange : public QObject
{
    Q_OBJECT
public:
    ConfigExchange(UnitSession &session, ConfigRecords &records, QObject *parent = nullptr);

    // Both run as an operation of the unit's session (inline when called
    // from one) and return false when a command went unanswered,
    // unacknowledged or could not reach the unit; Problem then names the
    // command and what came back. A read that did not get every part
    // leaves UnitCfg empty (not read) and the firmware version unknown:
    // a refusal is never taken for the unit's values.
    bool ReadUnitConfig();
    bool WriteUnitConfig();
    QString Problem;
    // Whether the last read reached the unit and got every part.
    bool LastReadOk = false;
    // The last read reached the unit but did not get every part.
    bool LastReadFailed = false;

    // The unit takes a moment to store each part before the next arrives.
    int PauseMs = 10;

    // The baud code is sent only when it is a digit: a blank or the "-"
    // of an empty selection would leave the unit with a rate it cannot use.
    static bool SendableBaud(const QString &baudRate);

Q_SIGNALS:
    void UnitConfigRead();
    void UnitConfigWritten();

private:
    bool Read();
    bool Write();
    // One exchange; false (and Problem set, once) unless the unit acknowledged it.
    bool Ask(const QString &command, QString *reply = nullptr);

    UnitSession &m_session;
    ConfigRecords &m_records;
};
