#pragma once

#include <QObject>
#include <QString>

// The text of the debug output window. It lives for the whole run, whether
// the window is shown or not, and is never allowed to reach 64000
// characters. Texts are only ever added at the end or the whole text is
// emptied, so a window showing it only has to add what was added.
class DebugLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int Limit = 64000;

    using QObject::QObject;
    const QString &text() const { return m_text; }
    int size() const { return static_cast<int>(m_text.size()); }
    // Adds text at the end; a text that would make the whole reach the
    // limit empties it instead.
    void append(const QString &text);
    void clear();

Q_SIGNALS:
    void appended(const QString &text);
    void cleared();

private:
    QString m_text;
};
