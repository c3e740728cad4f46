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

    void Message(const QString &text) override
    {
        // With the window gone a message box would stand alone on the
        // screen: what an operation still has to say goes aside.
        if (WindowGone && Aside)
            Aside(text);
        else
            m_answers.Message(text);
    }
    bool OkCancel(const QString &text) override { return m_answers.OkCancel(Explained(text)); }
    bool YesNo(const QString &text) override { return m_answers.YesNo(Explained(text)); }

    // What the erase of all pictures takes with it; empty when not known.
    std::function<QString()> EraseDetails;
    // The window was closed (hidden until its last operation ends): messages
    // go to Aside (the debug text) instead of a box.
    bool WindowGone = false;
    std::function<void(const QString &)> Aside;

private:
    QString Explained(const QString &text) const;

    Prompt &m_answers;
};
