/*
 * Decides whether a single widget shows its text in full. It returns a sentence giving the text,
 * the pixels it needs and the pixels it has, or an empty string when the text fits. Problem picks
 * one checker by the widget's type. Each checker works out the rectangle the style draws text in
 * and hands it to FitsRect, which measures with the widget's own font metrics. When nothing else
 * is wrong, a font smaller than the application's is reported.
 */
#include "tests/layout/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTreeView>

namespace {

// The text as drawn: "&&" is a literal ampersand, a single "&" marks the
// mnemonic and takes no room.
QString Drawn(QString text)
{
    // \x01 holds each literal ampersand while the single ones are removed: "Save && &Quit" becomes
    // "Save & Quit".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The widest of the lines split at "\n".
int LinesWidth(const QFontMetrics &fm, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, fm.horizontalAdvance(line));
    return width;
}

int LinesHeight(const QFontMetrics &fm, const QString &text)
{
    // For n lines the height is (n-1) line spacings plus one font height: three lines at spacing
    // 16 and height 15 need 47 px.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    return (lines - 1) * fm.lineSpacing() + fm.height();
}

QString Too(const char *what, const QString &text, int need, int have)
{
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(QLatin1String(what), text).arg(need).arg(have);
}

// Fits in a rectangle on one line per "\n", or wrapped at word breaks.
QString FitsRect(const char *what, const QFontMetrics &fm, const QString &text, const QRect &r, bool wrap, int align)
{
    // With wrapping, the bounding rect at the box's width gives the height needed; a width beyond
    // the box means a single word could not be broken.
    if (wrap) {
        const QRect need = fm.boundingRect(r, Qt::TextWordWrap | align, text);
        if (need.height() > r.height())
            return Too(what, text, need.height(), r.height()) + QStringLiteral(" (height, wrapped)");
        if (need.width() > r.width())
            return Too(what, text, need.width(), r.width()) + QStringLiteral(" (a word is wider than the box)");
        return {};
    }
    if (LinesWidth(fm, text) > r.width())
        return Too(what, text, LinesWidth(fm, text), r.width());
    if (LinesHeight(fm, text) > r.height())
        return Too(what, text, LinesHeight(fm, text), r.height()) + QStringLiteral(" (height)");
    return {};
}

QString LabelProblem(const QLabel *label)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
        return {};
    // Ampersands are mnemonics only on a label with a buddy, so otherwise they are measured as
    // written.
    const QString text = label->buddy() ? Drawn(label->text()) : label->text();
    QRect r = label->contentsRect();
    const int m = label->margin();
    // The margin is taken from every side of the contents rect.
    r.adjust(m, m, -m, -m);
    return FitsRect("label", label->fontMetrics(), text, r, label->wordWrap(), static_cast<int>(label->alignment()));
}

QString ButtonProblem(const QAbstractButton *button)
{
    const QString text = Drawn(button->text());
    if (text.isEmpty())
        return {};
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    // Check boxes and radio buttons are measured in their own contents element rather than a push
    // button's.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    QRect r = button->style()->subElementRect(element, &opt, button);
    if (element == QStyle::SE_PushButtonContents)
        r.adjust(2, 0, -2, 0);  // the label is not drawn on the bevel
    // A button whose caption wraps says so (its property "wrapsCaption").
    const bool wrap = button->property("wrapsCaption").toBool();
    return FitsRect("button", button->fontMetrics(), text, r, wrap, Qt::AlignCenter);
}

QString LineEditProblem(const QLineEdit *box)
{
    const QString text = box->displayText();
    if (text.isEmpty())
        return {};
    // The frame counts only when the box draws one, and it is taken off each side along with the
    // text margins.
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins t = box->textMargins();
    // A line edit keeps 2 pixels of its own on each side of its text.
    QRect r = box->contentsRect().adjusted(frame + t.left() + 2, frame + t.top(), -frame - t.right() - 2, -frame - t.bottom());
    return FitsRect("box", box->fontMetrics(), text, r, false, 0);
}

QString ComboProblem(const QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    QRect r = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    r.adjust(2, 0, -2, 0);
    if (!combo->currentText().isEmpty())
        if (QString p = FitsRect("shown entry", combo->fontMetrics(), combo->currentText(), r, false, 0); !p.isEmpty())
            return p;
    // What an empty list says it is for, in the same place.
    if (!combo->placeholderText().isEmpty())
        if (QString p = FitsRect("placeholder", combo->fontMetrics(), combo->placeholderText(), r, false, 0); !p.isEmpty())
            return p;
    // The entries are read in the opened list, which may be wider than the box.
    const QAbstractItemView *view = combo->view();
    const int frame = view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int scroll = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int itemMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    // The popup's usable width is the wider of the box and the view's minimum, less both frames,
    // the scroll bar and the item margins: 200 wide, frame 1, scroll bar 16 and focus margin 2
    // give 200 - 2 - 16 - 6 = 176 px; its height is the edit field's.
    const QRect popup(0, 0, qMax(combo->width(), view->minimumWidth()) - 2 * frame - scroll - itemMargins, r.height());
    // The first entry that does not fit is reported, and later ones are not looked at.
    for (int i = 0; i < combo->count(); ++i)
        if (QString p = FitsRect("list entry", combo->fontMetrics(), combo->itemText(i), popup, false, 0); !p.isEmpty())
            return p;
    return {};
}

QString TabBarProblem(const QTabBar *bar)
{
    const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const QString text = Drawn(bar->tabText(i));
        // Each tab needs its drawn text plus the style's horizontal tab spacing, and it must also
        // end inside the bar.
        const int need = bar->fontMetrics().horizontalAdvance(text) + space;
        if (need > bar->tabRect(i).width())
            return Too("tab", text, need, bar->tabRect(i).width());
        if (bar->tabRect(i).right() >= bar->width())
            return QStringLiteral("tab \"%1\" lies beyond the tab bar").arg(text);
    }
    return {};
}

QString TreeProblem(const QTreeView *tree)
{
    const QHeaderView *header = tree->header();
    // Hidden columns are skipped; the heading is measured only while the header is shown, and then
    // the widest entry in the column is measured.
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int have = tree->columnWidth(c);
        if (!header->isHidden() && header->sectionSizeHint(c) > have)
            return Too("column heading", tree->model()->headerData(c, Qt::Horizontal).toString(),
                       header->sectionSizeHint(c), have);
        // Public as an item view's, protected as a tree's.
        const int need = static_cast<const QAbstractItemView *>(tree)->sizeHintForColumn(c);
        if (need > have)
            return Too("column", tree->model()->headerData(c, Qt::Horizontal).toString(), need, have)
                + QStringLiteral(" (its entries)");
    }
    return {};
}

QString GroupBoxProblem(const QGroupBox *box)
{
    if (box->title().isEmpty())
        return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.textAlignment = box->alignment();
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    const int need = box->fontMetrics().horizontalAdvance(Drawn(box->title()));
    // A title too wide for its label rect, or a label running past the box's right edge, is
    // reported against the smaller of the two room figures.
    if (need > label.width() || label.right() >= box->width())
        return Too("frame title", box->title(), need, qMin(label.width(), box->width() - label.left()));
    return {};
}

QString PlainTextProblem(const QPlainTextEdit *edit)
{
    // A read-only text that shows a result is read whole, without scrolling.
    if (!edit->isReadOnly() || edit->toPlainText().isEmpty())
        return {};
    // Any scroll range above zero means part of the text is out of view.
    if (edit->verticalScrollBar()->maximum() > 0 || edit->horizontalScrollBar()->maximum() > 0)
        return QStringLiteral("text \"%1\" needs scrolling").arg(edit->toPlainText());
    return {};
}

}

namespace TextFit {

QString Problem(const QWidget *w)
{
    QString problem;
    // The first matching type wins, so a check box or radio button, being an abstract button, goes
    // to ButtonProblem, and a line edit inside a combo box is left to that combo's own check.
    if (auto *label = qobject_cast<const QLabel *>(w))
        problem = LabelProblem(label);
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        problem = ButtonProblem(button);
    else if (auto *box = qobject_cast<const QLineEdit *>(w))
        problem = box->parentWidget() && qobject_cast<const QComboBox *>(box->parentWidget()) ? QString()
                                                                                             : LineEditProblem(box);
    else if (auto *combo = qobject_cast<const QComboBox *>(w))
        problem = ComboProblem(combo);
    else if (auto *bar = qobject_cast<const QTabBar *>(w))
        problem = TabBarProblem(bar);
    else if (auto *tree = qobject_cast<const QTreeView *>(w))
        problem = TreeProblem(tree);
    else if (auto *group = qobject_cast<const QGroupBox *>(w))
        problem = GroupBoxProblem(group);
    else if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        problem = PlainTextProblem(text);
    // Font size is compared in pixels and only when no text problem was found, so a widget reports
    // at most one problem.
    if (problem.isEmpty() && QFontInfo(w->font()).pixelSize() < QFontInfo(QApplication::font()).pixelSize())
        problem = QStringLiteral("font of %1 px is smaller than the application's %2 px")
                      .arg(QFontInfo(w->font()).pixelSize())
                      .arg(QFontInfo(QApplication::font()).pixelSize());
    return problem;
}

}
