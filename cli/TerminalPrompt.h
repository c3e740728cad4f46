#pragma once

#include "device/Prompt.h"

#include <QTextStream>

// An operator at the terminal: questions are answered by typing y or n,
// messages are printed. The operator tests (LED, TRIG) ask through it,
// never through --yes: only someone looking at the unit can pass them.
class TerminalPrompt : public Prompt
{
public:
    TerminalPrompt(QTextStream &in, QTextStream &out) : m_in(in), m_out(out) {}

    // Standard input and output are a terminal.
    static bool Interactive();

    void Message(const QString &text) override;
    bool OkCancel(const QString &text) override { return Ask(text); }
    bool YesNo(const QString &text) override { return Ask(text); }

private:
    bool Ask(const QString &text);

    QTextStream &m_in;
    QTextStream &m_out;
};
