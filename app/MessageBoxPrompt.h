#pragma once

#include "device/Prompt.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

// The program's questions and failure reports as message boxes over the
// main window.
class MessageBoxPrompt : public Prompt
{
public:
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    void Message(const QString &text) override;
    bool OkCancel(const QString &text) override;
    bool YesNo(const QString &text) override;

    // The button Enter presses for a question. A question whose Yes (or OK)
    // erases, programs, commissions or overwrites anything answers No (or
    // Cancel) to Enter; only the few questions whose Yes harms nothing give
    // Yes. A question the program has not listed counts as harmful.
    static bool EnterMeansYes(const QString &question);

private:
    QString Title() const;
    bool Ask(const QString &text, QMessageBox::StandardButton yes, QMessageBox::StandardButton no);
    QPointer<QWidget> m_parent;
};
