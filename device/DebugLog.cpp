#include "device/DebugLog.h"

void DebugLog::setText(const QString &text)
{
    m_text = text;
    Q_EMIT textChanged(m_text);
}

void DebugLog::append(const QString &text)
{
    if (m_text.size() + text.size() >= Limit)
        setText(QString());
    else
        setText(m_text + text);
}
