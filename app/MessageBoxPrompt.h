#pragma once

#include "device/Prompt.h"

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

private:
    QString Title() const;
    QPointer<QWidget> m_parent;
};
