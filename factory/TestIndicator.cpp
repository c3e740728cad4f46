/*
 * Keeps one indicator's caption, colour and report detail; the setters emit Changed only on a real
 * change, and the verdict is read back from the colour.
 */
#include "factory/TestIndicator.h"

TestIndicator::TestIndicator(const QString &objectName, const QString &caption, QObject *parent)
    : QObject(parent)
    , m_caption(caption)
{
    setObjectName(objectName);
}

// Any colour other than the three verdict colours, Busy among them, reads as NotRun.
TestIndicator::Verdict TestIndicator::verdict() const
{
    if (m_colour == TestColours::Pass())
        return Passed;
    if (m_colour == TestColours::Fail())
        return Failed;
    if (m_colour == TestColours::NotApplicable())
        return NotApplicable;
    return NotRun;
}

void TestIndicator::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Q_EMIT Changed();
}

void TestIndicator::SetColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    Q_EMIT Changed();
}
