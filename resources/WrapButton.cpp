/*
 * Paints a push button in two passes: the style draws the button with its caption cleared, then
 * the caption is drawn word-wrapped and centred in the button's contents rectangle.
 */
#include "resources/WrapButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

WrapButton::WrapButton(QWidget *parent)
    : QPushButton(parent)
{
}

void WrapButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Without clearing, the style would also draw the caption on one line.
    opt.text.clear();
    painter.drawControl(QStyle::CE_PushButton, opt);

    QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    // A pressed button shifts its caption by the style's own offsets, as the standard button does.
    if (isDown())
        r.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this))
        flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&painter, r, flags, opt.palette, isEnabled(), caption, QPalette::ButtonText);
}
