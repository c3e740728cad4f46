#pragma once

#include <QString>

// How the program asks the operator something or tells them a failure.
// The window shows message boxes; the command-line tool prints; tests answer
// from a script.
class Prompt
{
public:
    virtual ~Prompt() = default;
    virtual void Message(const QString &text) = 0;
    // True for OK / Yes.
    virtual bool OkCancel(const QString &text) = 0;
    virtual bool YesNo(const QString &text) = 0;
};
