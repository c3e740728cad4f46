#include "app/MessageBoxPrompt.h"

#include "device/EventWait.h"
#include "resources/StringTable.h"

#include <QPushButton>
#include <QRegularExpression>

// A message box runs its own event loop: clicks handled in it are events
// during a wait, as in any other wait of an operation, so they queue their
// work instead of cutting into the operation that asked.

namespace {

// A question text from the table with its %1 .. %9 standing for anything.
bool MatchesQuestion(const QString &question, int id)
{
    const QString pattern = QRegularExpression::escape(Txt(id));
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QString expression = pattern;
    expression.replace(placeholder, QStringLiteral(".*"));
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::DotMatchesEverythingOption);
    return !Txt(id).isEmpty() && re.match(question).hasMatch();
}

}

bool MessageBoxPrompt::EnterMeansYes(const QString &question)
{
    // Is only the green (red) LED on: an answer, not an action on the unit.
    // Close once programming has finished: programming runs on either way.
    for (int id : {199, 200, 329})
        if (MatchesQuestion(question, id))
            return true;
    return false;
}

QString MessageBoxPrompt::Title() const
{
    return m_parent ? m_parent->windowTitle() : QStringLiteral("Vimbrola");
}

void MessageBoxPrompt::Message(const QString &text)
{
    EventWait::Nested wait;
    QMessageBox::information(m_parent, Title(), text);
}

bool MessageBoxPrompt::Ask(const QString &text, QMessageBox::StandardButton yes, QMessageBox::StandardButton no)
{
    EventWait::Nested wait;
    QMessageBox box(QMessageBox::Question, Title(), text, yes | no, m_parent);
    const QMessageBox::StandardButton enter = EnterMeansYes(text) ? yes : no;
    box.setDefaultButton(enter);
    // Escape and the window's close button always mean no.
    box.setEscapeButton(no);
    return box.exec() == yes;
}

bool MessageBoxPrompt::OkCancel(const QString &text)
{
    return Ask(text, QMessageBox::Ok, QMessageBox::Cancel);
}

bool MessageBoxPrompt::YesNo(const QString &text)
{
    return Ask(text, QMessageBox::Yes, QMessageBox::No);
}
