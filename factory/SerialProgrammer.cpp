#include "factory/SerialProgrammer.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

#include <QRegularExpression>

SerialProgrammer::SerialProgrammer(UnitSession &session, Prompt &prompt, TestTextBox &debugBox, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompt(prompt)
    , m_debug(debugBox)
{
}

bool SerialProgrammer::IsValidSerial(const QString &text)
{
    static const QRegularExpression eightDigits(QStringLiteral("^[0-9]{8}$"));
    return eightDigits.match(text).hasMatch();
}

QString SerialProgrammer::InvalidSerialMessage(const QString &text)
{
    return Txt(881).arg(text);
}

SerialProgrammer::Outcome SerialProgrammer::ProgramSerial()
{
    // The outcome is shared with the operation, which may wait its turn and
    // run after this has returned.
    auto outcome = std::make_shared<Outcome>();
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("ProgramSerial"), Txt(423),
                                                            [this, outcome] { *outcome = Program(); });
    // A serial number once given must never be half written by a close.
    op.survivesClose = true;
    m_session.Submit(std::move(op));
    return *outcome;
}

QString SerialProgrammer::NextSerial(const QString &serial)
{
    // Eight digits, leading zeros kept; 99999999 has no successor.
    const qint64 next = serial.toLongLong() + 1;
    if (!IsValidSerial(serial) || next > 99999999)
        return QString();
    return QString::number(next).rightJustified(8, QLatin1Char('0'));
}

SerialProgrammer::Outcome SerialProgrammer::Program()
{
    Outcome outcome;
    CommandResult asked = m_session.Command(QStringLiteral("C:22"));
    outcome.reply = asked.Shown();
    // Only a refusal with code 60 says that the unit has no serial number.
    if (asked.refusalCode() != NoSerialCode) {
        m_debug.setText(outcome.reply);
        if (asked.ok()) {
            outcome.result = AlreadySet;
            outcome.serial = asked.text;
        } else {
            outcome.result = asked.answered() ? Refused : NoUnit;
        }
        return outcome;
    }

    const QString entry = TxtSerialEntry.text();
    if (!IsValidSerial(entry)) {
        const QString message = InvalidSerialMessage(entry);
        m_debug.setText(message);
        m_prompt.Message(message);
        outcome.result = InvalidEntry;
        outcome.reply = message;
        return outcome;
    }

    const CommandResult given = m_session.Command(QStringLiteral("C:23") + entry);
    asked = m_session.Command(QStringLiteral("C:22"));
    outcome.reply = asked.Shown();
    // Only a unit that now reports the number given has taken it; anything
    // else leaves the number for the next unit.
    const bool taken = asked.ok() && asked.text.startsWith(entry);
    if (m_session.Audit)
        m_session.Audit->Record(AuditStamp{taken ? entry : QString(), m_session.Stamp().unitClock},
                                QString::fromLatin1(AuditLog::SerialProgrammed), QString(), QString(),
                                QStringLiteral("%1 given, %2; %3: the unit then reported \"%4\"")
                                    .arg(entry, AuditLog::Confirmation(given),
                                         taken ? QStringLiteral("taken") : QStringLiteral("not taken"),
                                         ReplyText::Printable(outcome.reply)));
    if (!taken) {
        m_debug.setText(outcome.reply);
        outcome.result = asked.answered() ? Refused : NoUnit;
        return outcome;
    }
    outcome.result = Programmed;
    outcome.serial = entry;
    const QString next = NextSerial(entry);
    if (next.isEmpty()) {
        // The last number has been given: the box stays empty rather than
        // offer a number that is not one.
        m_prompt.Message(Txt(876)
                             .arg(entry));
    }
    TxtSerialEntry.setText(next);
    return outcome;
}
