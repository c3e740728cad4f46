#pragma once

#include <QObject>
#include <QString>

// The text of the debug output window. It lives for the whole run, whether
// the window is shown or not, and is never allowed to reach 64000 characters.
class DebugLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int Limit = 64000;

    using QObject::QObject;
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void append(const QString &text);
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};
