/*
 * Holds the state shared by the Update and Test tabs, in hashes keyed by control name, and
 * announces each change by signal so bound widgets only mirror it. SetText skips unchanged values,
 * the list index and progress are held in range, and SetProgState writes both state boxes
 * together.
 */
#include "firmware/UpdateDisplay.h"
#include "resources/StringTable.h"

UpdateDisplay::UpdateDisplay(QObject *parent)
    : QObject(parent)
{
    // The Test tab's state box starts with text 823 and the Update tab's starts empty, both in the
    // not-run colour.
    m_texts.insert(QStringLiteral("tstProgState"), Txt(823));
    m_texts.insert(QStringLiteral("txtProgState"), QString());
    m_colours.insert(QStringLiteral("tstProgState"), NotRunColour());
    m_colours.insert(QStringLiteral("txtProgState"), NotRunColour());
}

const QStringList &UpdateDisplay::Zk4500Boxes()
{
    static const QStringList boxes = {
        QStringLiteral("TxtFwCur"), QStringLiteral("TxtFwSel"),
        QStringLiteral("txtUnitCsum"), QStringLiteral("txtFileCsum"),
        QStringLiteral("txtUnitCsum3"), QStringLiteral("txtFileCsum3blk"),
        QStringLiteral("txtUnitCsum4"), QStringLiteral("txtFileCsum4blk"),
    };
    return boxes;
}

const QStringList &UpdateDisplay::Qv3Boxes()
{
    static const QStringList boxes = {
        QStringLiteral("txtVERQV3"), QStringLiteral("txtVERQV3SD"), QStringLiteral("txtVERQV3FILE"),
        QStringLiteral("txtCSUMQV3FW"), QStringLiteral("txtCSUMQV3FWSD"), QStringLiteral("txtCSUMQV3FWFILE"),
        QStringLiteral("txtCSUMQV3BOOT"), QStringLiteral("txtCSUMQV3BOOTSD"), QStringLiteral("txtCSUMQV3BOOTFILE"),
    };
    return boxes;
}

void UpdateDisplay::SetText(const QString &box, const QString &text)
{
    // A box not yet stored still emits once, even for empty text, because contains() is checked
    // before comparing.
    if (m_texts.contains(box) && m_texts.value(box) == text)
        return;
    m_texts.insert(box, text);
    Q_EMIT TextChanged(box, text);
}

void UpdateDisplay::ShowGroupFor(UnitMode mode)
{
    const bool qv3 = mode == UnitMode::Qv3;
    if (qv3 == m_qv3Visible)
        return;
    m_qv3Visible = qv3;
    Q_EMIT GroupChanged(qv3);
}

void UpdateDisplay::SetList(const QStringList &entries, const QStringList &notes)
{
    m_list = entries;
    m_notes = notes;
    // A new list drops the selection, so an index into the old list never picks a different file.
    m_listIndex = -1;
    Q_EMIT ListChanged(m_list);
    Q_EMIT ListIndexChanged(m_listIndex);
}

void UpdateDisplay::SetListIndex(int index)
{
    // Out-of-range indices, such as 5 in a three-entry list, become -1.
    m_listIndex = index >= 0 && index < m_list.size() ? index : -1;
    Q_EMIT ListIndexChanged(m_listIndex);
}

void UpdateDisplay::SetProgressValue(int value)
{
    m_progressValue = qBound(0, value, m_progressMax);
    Q_EMIT ProgressChanged(m_progressValue, m_progressMax);
}

void UpdateDisplay::SetProgressMax(int maximum)
{
    // A lower maximum pulls the value down: value 50 with maximum set to 40 leaves 40.
    m_progressMax = qMax(0, maximum);
    m_progressValue = qMin(m_progressValue, m_progressMax);
    Q_EMIT ProgressChanged(m_progressValue, m_progressMax);
}

void UpdateDisplay::SetProgState(const QString &text, const QColor &colour)
{
    // Both boxes are written and signalled every time, even when the text is unchanged.
    for (const char *name : {"txtProgState", "tstProgState"}) {
        const QString box = QString::fromLatin1(name);
        m_colours.insert(box, colour);
        m_texts.insert(box, text);
        Q_EMIT TextChanged(box, text);
    }
    Q_EMIT ProgStateChanged(text, colour);
}
