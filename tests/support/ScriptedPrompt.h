#pragma once

#include "device/Prompt.h"

#include <QList>
#include <QStringList>

// Answers the program's questions from a script and records what it said.
class ScriptedPrompt : public Prompt
{
public:
    QStringList messages;   // every message and question, in order
    QList<bool> answers;    // answers to questions, taken from the front
    bool defaultAnswer = false;

    void Message(const QString &text) override { messages << text; }
    bool OkCancel(const QString &text) override { return Answer(text); }
    bool YesNo(const QString &text) override { return Answer(text); }

private:
    bool Answer(const QString &text);
};
