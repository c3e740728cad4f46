#include "factory/CommandLine.h"

#include "config/UnitText.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "resources/StringTable.h"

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
    // The reply is shown, not judged: any answer is what the engineer asked for.
    m_session.Run(QStringLiteral("CmdCommandLine"), [this, &text, reply] {
        const CommandResult answer = m_session.Command(text);
        if (reply)
            *reply = answer.Shown();
    });
    return Sent;
}
