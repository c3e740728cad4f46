#pragma once

#include "device/UnitSession.h"
#include "device/Prompt.h"

#include <QString>
#include <cstdio>

// Questions answered without anyone at the keyboard; messages go to stderr
// so that they do not mix with the figures.
class BenchPrompt : public Prompt
{
public:
    explicit BenchPrompt(bool answer)
        : m_answer(answer)
    {
    }
    void Message(const QString &text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool OkCancel(const QString &) override { return m_answer; }
    bool YesNo(const QString &) override { return m_answer; }

private:
    bool m_answer;
};

// Opens the session on its backend as the window does at load.
inline void OpenBenchLink(UnitSession &session)
{
    session.CreateInstances();
    session.Probe();
}
