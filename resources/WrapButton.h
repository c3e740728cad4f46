#pragma once

#include <QPushButton>

// A button whose caption breaks into lines at word breaks when it is wider
// than the button, as the tall buttons of the forms were drawn for. The
// caption itself stays one text (for shortcuts and screen readers).
class WrapButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool wrapsCaption READ WrapsCaption CONSTANT)
public:
    explicit WrapButton(QWidget *parent = nullptr);
    bool WrapsCaption() const { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
