#pragma once

#include "factory/TestTextBox.h"

#include <QObject>

class UnitSession;
class Prompt;

// The engineering command line: Enter sends the typed unit command, or
// switches test mode with its two phrases.
class CommandLine : public QObject
{
    Q_OBJECT
public:
    enum Result {
        TestModeOn,
        TestModeOff,
        Ignored,
        Sent,
        WrongEndpoints,
        // A character the unit's single-byte set does not have: nothing sent.
        Unsendable,
    };

    CommandLine(UnitSession &session, Prompt &prompt, QObject *parent = nullptr);

    TestTextBox CmdCommandLine{QStringLiteral("CmdCommandLine"), QStringLiteral("C:40")};

    // The Enter key in the box. *reply gets the unit's answer when a command was sent.
    Result Enter(QString *reply = nullptr);
    // STOP (Escape in the box): a command of the line that waits for the
    // unit's answer stops waiting; it ends as "stopped before the unit
    // answered". Anything else the unit is busy with goes on.
    void Stop();

Q_SIGNALS:
    // The shell's SetTestMode.
    void SetTestModeRequested(bool on);

private:
    // A command that changes the unit goes into the audit log with its answer.
    void LogChange(const QString &command, const QString &answer);

    UnitSession &m_session;
    Prompt &m_prompt;
};
