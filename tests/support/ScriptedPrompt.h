#pragma once

#include "device/Prompt.h"

#include <QList>
#include <QStringList>
#include <functional>

// Answers the program's questions from a script and records what it said.
class ScriptedPrompt : public Prompt
{
public:
    QStringList messages;   // every message and question, in order
    QList<bool> answers;    // answers to questions, taken from the front
    bool defaultAnswer = false;
    // Called with every question before it is answered, to look at the
    // window as the operator sees it while the question is shown.
    std::function<void(const QString &)> onQuestion;

    void Message(const QString &text) override { messages << text; }
    bool OkCancel(const QString &text) override { return Answer(text); }
    bool YesNo(const QString &text) override { return Answer(text); }

private:
    bool Answer(const QString &text);
};
