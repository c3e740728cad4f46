/*
 * Records each question, shows it to onQuestion, then answers from the script or with
 * defaultAnswer.
 */
#include "tests/support/ScriptedPrompt.h"

bool ScriptedPrompt::Answer(const QString &text)
{
    messages << text;
    if (onQuestion)
        onQuestion(text);
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}
