#include "factory/SerialProgrammer.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"

#include <QRegularExpression>

namespace {

// The unit's refusal of "C:22" while it has no serial number.
const QLatin1String NoSerial("FAIL :60");


}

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
    return QStringLiteral("The serial number \"%1\" is not valid: it must be exactly 8 digits (0-9). "
                          "The unit was not given a serial number.").arg(text);
}

SerialProgrammer::Outcome SerialProgrammer::ProgramSerial()
{
    Outcome outcome;
    outcome.reply = m_session.Command(QStringLiteral("C:22")).Shown();
    if (!outcome.reply.startsWith(NoSerial)) {
        m_debug.setText(outcome.reply);
        if (outcome.reply.startsWith(QLatin1String("No USB"))) {
            outcome.result = NoUnit;
        } else if (ReplyText::Failed(outcome.reply)) {
            outcome.result = Refused;
        } else {
            outcome.result = AlreadySet;
            outcome.serial = outcome.reply;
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
    outcome.reply = m_session.Command(QStringLiteral("C:22")).Shown();
    // Only a unit that now reports the number given has taken it; anything
    // else leaves the number for the next unit.
    const bool taken = outcome.reply.startsWith(entry) && !ReplyText::Failed(outcome.reply);
    if (m_session.Audit)
        m_session.Audit->Record(AuditStamp{taken ? entry : QString(), m_session.Stamp().unitClock},
                                QString::fromLatin1(AuditLog::SerialProgrammed), QString(), QString(),
                                QStringLiteral("%1 given, %2; %3: the unit then reported \"%4\"")
                                    .arg(entry, AuditLog::Confirmation(given),
                                         taken ? QStringLiteral("taken") : QStringLiteral("not taken"),
                                         ReplyText::Printable(outcome.reply)));
    if (!taken) {
        m_debug.setText(outcome.reply);
        outcome.result = outcome.reply.startsWith(QLatin1String("No USB")) ? NoUnit : Refused;
        return outcome;
    }
    outcome.result = Programmed;
    outcome.serial = entry;
    TxtSerialEntry.setText(QString::number(entry.toLongLong() + 1));
    return outcome;
}
