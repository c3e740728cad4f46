/*
 * Checks a shown window's layout by walking its visible widgets depth first, handing each one to
 * TextFit. Each form-like widget (a plain QWidget or its direct subclass, a group box or a dialog)
 * has its direct children checked against its rect and against each other, and its title too if it
 * is a titled group box. Problems come back as text lines starting with the widget's Path. A Meant
 * pair, matched by object name in either order, excuses an overlap or overflow.
 */
#include "tests/layout/LayoutCheck.h"

#include "tests/layout/TextFit.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// Formats a rect as "(x,y wxh)", for example "(10,20 80x24)".
QString Where(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A pattern ending in "*" matches by prefix, so "btn*" matches "btnOk"; any other pattern must
// equal the name.
bool NameMatches(const QString &name, const char *pattern)
{
    const QString p = QString::fromLatin1(pattern);
    return p.endsWith(QLatin1Char('*')) ? name.startsWith(p.chopped(1)) : name == p;
}

// The pair is tried both ways round, so the order of the two widgets does not matter.
bool IsMeant(const QWidget *a, const QWidget *b, const QList<LayoutCheck::Meant> &meant)
{
    for (const LayoutCheck::Meant &m : meant)
        if ((NameMatches(a->objectName(), m.first) && NameMatches(b->objectName(), m.second))
            || (NameMatches(b->objectName(), m.first) && NameMatches(a->objectName(), m.second)))
            return true;
    return false;
}

// Forms and the pages on them hold controls side by side; the controls'
// own inner widgets (a list's scroll bars, a tab strip's pages) are theirs.
bool IsForm(const QWidget *w)
{
    const QMetaObject *mo = w->metaObject();
    return mo == &QWidget::staticMetaObject || mo->superClass() == &QWidget::staticMetaObject
        || qobject_cast<const QGroupBox *>(w) || w->inherits("QDialog");
}

// Only direct children that are visible and not windows of their own, so dialogs and popups
// parented here are left out of this walk.
QList<QWidget *> VisibleChildren(const QWidget *w)
{
    QList<QWidget *> list;
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
            list << child;
    return list;
}

QRect TitleRect(const QGroupBox *box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    opt.textAlignment = box->alignment();
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

// Recurses through nested forms so that controls on a page or inner frame are still tested against
// the outer box's title, in the box's coordinates.
void CheckTitle(const QGroupBox *box, const QWidget *w, QStringList &out)
{
    for (QWidget *child : VisibleChildren(w)) {
        if (IsForm(child)) {
            CheckTitle(box, child, out);
            continue;
        }
        const QRect r(child->mapTo(box, QPoint(0, 0)), child->size());
        if (r.intersects(TitleRect(box)))
            out << LayoutCheck::Path(child) + QStringLiteral(" lies on the title of ") + box->objectName();
    }
}

void Walk(QWidget *w, const QList<LayoutCheck::Meant> &meant, QStringList &out)
{
    if (const QString p = TextFit::Problem(w); !p.isEmpty())
        out << LayoutCheck::Path(w) + QStringLiteral(": ") + p;
    const QList<QWidget *> children = VisibleChildren(w);
    for (QWidget *child : children)
        Walk(child, meant, out);
    if (!IsForm(w))
        return;
    for (int i = 0; i < children.size(); ++i) {
        const QWidget *a = children.at(i);
        // A child reaching beyond its parent is excused only by a Meant pair that names the child
        // and the parent.
        if (!w->rect().contains(a->geometry()) && !IsMeant(a, w, meant))
            out << LayoutCheck::Path(a) + QStringLiteral(" reaches beyond its parent ") + Where(a->geometry())
                    + QStringLiteral(" in ") + Where(w->rect());
        // Each unordered pair is checked once, because j starts after i.
        for (int j = i + 1; j < children.size(); ++j) {
            const QWidget *b = children.at(j);
            if (a->geometry().intersects(b->geometry()) && !IsMeant(a, b, meant))
                out << LayoutCheck::Path(a) + QStringLiteral(" overlaps ") + b->objectName() + QLatin1Char(' ')
                        + Where(a->geometry().intersected(b->geometry()));
        }
    }
    if (auto *box = qobject_cast<const QGroupBox *>(w); box && !box->title().isEmpty())
        CheckTitle(box, w, out);
}

}

namespace LayoutCheck {

QString Path(const QWidget *w)
{
    QStringList names;
    // Stops after the window, which is itself included; an unnamed widget is named by its class.
    for (const QWidget *p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(QLatin1Char('/'));
}

QStringList Problems(QWidget *window, const QList<Meant> &meant)
{
    QStringList out;
    // A hidden window yields no problems.
    if (window->isVisible())
        Walk(window, meant, out);
    return out;
}

}
