#include "config/ui/TriggerEdit.h"

#include <QKeyEvent>

TriggerEdit::TriggerEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void TriggerEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Q_EMIT FocusGained();
}

void TriggerEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Q_EMIT FocusLost();
}

void TriggerEdit::keyPressEvent(QKeyEvent *event)
{
    // Only typed characters are filtered: cursor keys, Delete and the
    // shortcuts (paste included) work as in any box.
    int code = 0;
    if (event->key() == Qt::Key_Backspace)
        code = 8;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
             && !event->text().isEmpty() && event->text().at(0).unicode() >= 32)
        code = event->text().at(0).unicode();
    if (code != 0 && KeyFilter && KeyFilter(code) == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
