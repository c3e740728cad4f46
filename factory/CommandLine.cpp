#include "factory/CommandLine.h"

#include "config/UnitText.h"
#include "device/AuditLog.h"
#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "resources/StringTable.h"

#include <memory>

CommandLine::CommandLine(UnitSession &session, Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompt(prompt)
{
}

CommandLine::Result CommandLine::Enter(QString *reply)
{
    const QString text = CmdCommandLine.text();
    // The phrases match exactly, case and blanks included.
    if (text == QLatin1String("Rig Setup Go")) {
        Q_EMIT SetTestModeRequested(true);
        return TestModeOn;
    }
    if (text == QLatin1String("Rig Setup End")) {
        Q_EMIT SetTestModeRequested(false);
        return TestModeOff;
    }
    if (!text.startsWith(QLatin1String("C:")))
        return Ignored;
    // Only a unit probed with its command pipes can take a command; the
    // boot loader's download pipe cannot.
    if (m_session.pipeSetup() != PipeSetup::CommandPipes) {
        m_prompt.Message(Txt(205));
        return WrongEndpoints;
    }
    // The link sends one byte per character: a character beyond the unit's
    // set would arrive as "?" or another byte than the one typed.
    const int bad = UnitText::FirstUnstorable(text);
    if (bad >= 0) {
        QString shown, code;
        UnitText::Describe(text, bad, &shown, &code);
        m_prompt.Message(Txt(689).arg(shown, code));
        return Unsendable;
    }
    // The reply is shown, not judged: any answer is what the engineer asked
    // for. The command goes out as typed at Enter, also when it waits its
    // turn behind other work; what changes the unit is logged with its answer.
    auto answer = std::make_shared<QString>();
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("CmdCommandLine"), Txt(424),
                                                            [this, text, answer] {
                                                                *answer = m_session.Command(text).Shown();
                                                                LogChange(text, *answer);
                                                            });
    if (m_session.Submit(std::move(op)) && reply)
        *reply = *answer;
    return Sent;
}

void CommandLine::Stop()
{
    if (m_session.Running() == QLatin1String("CmdCommandLine"))
        m_session.StopWaiting(0);
}

void CommandLine::LogChange(const QString &command, const QString &answer)
{
    // Commands that change the unit: erase, serial number, clock,
    // configuration, taxi number and user text, baud code, USB store,
    // store a new picture.
    static const char *const changing[] = {"C:59", "C:23", "C:24", "C:32", "C:36", "C:44", "C:34", "C:39"};
    bool changes = false;
    for (const char *prefix : changing)
        changes = changes || command.startsWith(QLatin1String(prefix));
    if (!changes || !m_session.Audit)
        return;
    m_session.Audit->Record(QString::fromLatin1(AuditLog::EngineeringCommand), QString(), QString(),
                            QStringLiteral("command %1 from the engineering command line; the unit answered \"%2\"")
                                .arg(command, ReplyText::Printable(answer)));
}
