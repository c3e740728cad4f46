/*
 * Keeps the debug text below Limit: an addition that would reach it empties the text instead, and
 * each change emits its signal.
 */
#include "device/DebugLog.h"

void DebugLog::append(const QString &text)
{
    if (m_text.size() + text.size() >= Limit) {
        clear();
        return;
    }
    if (m_text.capacity() < Limit)
        m_text.reserve(Limit);
    m_text += text;
    Q_EMIT appended(text);
}

void DebugLog::clear()
{
    m_text.clear();
    Q_EMIT cleared();
}
