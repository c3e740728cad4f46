#pragma once

#include <QObject>
#include <QString>

// The text of one box on the Test tab, shared by the core and its widget.
class TestTextBox : public QObject
{
    Q_OBJECT
public:
    explicit TestTextBox(const QString &objectName, const QString &text = QString(), QObject *parent = nullptr)
        : QObject(parent)
        , m_text(text)
    {
        setObjectName(objectName);
    }

    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};
