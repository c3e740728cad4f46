#pragma once

#include <QLineEdit>
#include <functional>

// One number box of the trigger grid. Typed characters pass a key filter
// (the unit takes digits only), and gaining or losing focus is told to the
// editor, which selects the value on entry and normalises it on exit.
class TriggerEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TriggerEdit(QWidget *parent = nullptr);

    // Takes a character code and returns it, or 0 to discard the key.
    std::function<int(int)> KeyFilter;

Q_SIGNALS:
    void FocusGained();
    void FocusLost();
    // A key or a paste asked for more than the box can hold; typed is the
    // text that was asked for, the box keeps its first characters.
    void Overflowed(const QString &typed);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Entered with a click: the click that gave the focus keeps the
    // selection made on entry, as entering with Tab does.
    bool m_enteredByMouse = false;
};
