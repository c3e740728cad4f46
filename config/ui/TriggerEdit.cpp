#include "config/ui/TriggerEdit.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TriggerEdit::TriggerEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void TriggerEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_enteredByMouse = event->reason() == Qt::MouseFocusReason;
    Q_EMIT FocusGained();
}

void TriggerEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_enteredByMouse) {
        // The press that brought the focus would put the cursor where it
        // landed and drop the selection: typing 9 into "5" would give "59".
        m_enteredByMouse = false;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TriggerEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_enteredByMouse = false;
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
    // What the key asks for, to tell when the box cannot hold it all.
    QString inserted;
    if (event->matches(QKeySequence::Paste))
        inserted = QGuiApplication::clipboard()->text();
    else if (code >= 32)
        inserted = event->text();
    QString asked = text();
    if (!inserted.isEmpty() && !isReadOnly()) {
        if (hasSelectedText())
            asked.replace(selectionStart(), selectedText().size(), inserted);
        else
            asked.insert(cursorPosition(), inserted);
    }
    QLineEdit::keyPressEvent(event);
    if (!inserted.isEmpty() && asked.size() > maxLength())
        Q_EMIT Overflowed(asked);
}
