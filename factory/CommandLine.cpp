#include "factory/CommandLine.h"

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
    // The reply is shown, not judged: any answer is what the engineer asked
    // for. The command goes out as typed at Enter, also when it waits its
    // turn behind other work.
    auto answer = std::make_shared<QString>();
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("CmdCommandLine"), Txt(424),
                                                            [this, text, answer] { *answer = m_session.Command(text).Shown(); });
    if (m_session.Submit(std::move(op)) && reply)
        *reply = *answer;
    return Sent;
}
