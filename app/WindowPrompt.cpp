/*
 * Adds the erase details, when set and non-empty, below the erase-all question; other texts pass
 * unchanged.
 */
#include "app/WindowPrompt.h"

#include "config/UnitHousekeeping.h"

QString WindowPrompt::Explained(const QString &text) const
{
    if (text == UnitHousekeeping::EraseQuestion() && EraseDetails) {
        const QString details = EraseDetails();
        if (!details.isEmpty())
            return text + QStringLiteral("\n\n") + details;
    }
    return text;
}
