#include "cli/TerminalPrompt.h"

#include <cstdio>
#include <unistd.h>

bool TerminalPrompt::Interactive()
{
    return isatty(fileno(stdin)) && isatty(fileno(stdout));
}

void TerminalPrompt::Message(const QString &text)
{
    m_out << text << Qt::endl;
}

bool TerminalPrompt::Ask(const QString &text)
{
    // Asked again until the answer is one; the end of input is a No.
    for (;;) {
        m_out << text << " [y/n] " << Qt::flush;
        QString answer;
        if (!m_in.readLineInto(&answer))
            return false;
        answer = answer.trimmed().toLower();
        if (answer == QLatin1String("y") || answer == QLatin1String("yes"))
            return true;
        if (answer == QLatin1String("n") || answer == QLatin1String("no"))
            return false;
    }
}
