#pragma once

#include <QWidget>

class DebugLog;
class QPlainTextEdit;
class QPushButton;

// The debug window: everything the unit sends on the reply pipe. It exists
// for the whole run; hidden, it keeps its text and keeps receiving.
class Outputwindow : public QWidget
{
    Q_OBJECT
public:
    explicit Outputwindow(DebugLog &log, QWidget *parent = nullptr);

    // Ends the program: every window closes without further questions.
    void down();

    QPlainTextEdit *Text1 = nullptr;
    QPushButton *Clear = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DebugLog &m_log;
};
