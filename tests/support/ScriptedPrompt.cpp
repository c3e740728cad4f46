#include "tests/support/ScriptedPrompt.h"

bool ScriptedPrompt::Answer(const QString &text)
{
    messages << text;
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}
