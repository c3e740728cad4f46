#pragma once

#include "device/Prompt.h"

#include <functional>

// The questions the window's operations ask, passed on to the prompt the
// operator answers, with what the window knows added under a question that
// needs it: the erase of all pictures says how many will go.
class WindowPrompt : public Prompt
{
public:
    explicit WindowPrompt(Prompt &answers)
        : m_answers(answers)
    {
    }

    void Message(const QString &text) override { m_answers.Message(text); }
    bool OkCancel(const QString &text) override { return m_answers.OkCancel(Explained(text)); }
    bool YesNo(const QString &text) override { return m_answers.YesNo(Explained(text)); }

    // What the erase of all pictures takes with it; empty when not known.
    std::function<QString()> EraseDetails;

private:
    QString Explained(const QString &text) const;

    Prompt &m_answers;
};
