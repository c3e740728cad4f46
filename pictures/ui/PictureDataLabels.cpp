#include "pictures/ui/PictureDataLabels.h"

#include "pictures/TriggerType.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QEvent>
#include <QLabel>

namespace {
// Image Date, Image Time, File Number, Trigger Type, Taxi Number, User Text, Serial Number.
const int NameTexts[PictureDataLabels::Count] = {185, 186, 187, 226, 193, 145, 188};
}

PictureDataLabels::PictureDataLabels(QLabel *picture, const Names &names, QLabel *extra)
    : QObject(picture)
    , m_picture(picture)
    , m_extra(extra)
{
    QWidget *parent = picture->parentWidget();
    for (int i = 0; i < Count; ++i) {
        m_labels[i] = new QLabel(parent);
        m_labels[i]->setObjectName(QString::fromLatin1(names[i]));
        m_labels[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_labels[i]->setAccessibleName(Txt(NameTexts[i]));
    }
    picture->installEventFilter(this);
    Place();
}

void PictureDataLabels::Show(const Texts &texts)
{
    for (int i = 0; i < Count; ++i)
        m_labels[i]->setText(*texts[i]);
}

bool PictureDataLabels::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Place();
    return QObject::eventFilter(watched, event);
}

QString PictureDataLabels::Widest(int index)
{
    // The longest each label shows: a date, a time, an eight-digit number,
    // the longest trigger text, 20 characters of taxi number and user
    // text, a serial number.
    switch (index) {
    case 0: return QStringLiteral("2028/12/28");
    case 1: return QStringLiteral("23:58:58");
    case 2:
    case 6: return QStringLiteral("00000000");
    case 3: {
        QString widest;
        for (int code = 0; code <= 10; ++code)
            if (TriggerType(code).size() > widest.size())
                widest = TriggerType(code);
        return widest;
    }
    default: return QString(20, QLatin1Char('N'));
    }
}

// One row just above the picture and one just below, across its width;
// each label's share of its row follows the longest text it shows, so that
// a taxi number of 20 characters is not squeezed to a date's width.
void PictureDataLabels::Place()
{
    const QRect area = m_picture->geometry();
    const int gap = Twips::ToPixels(RowTwips - LabelTwips);
    const int height = Twips::ToPixels(LabelTwips);
    const int tops[] = {area.top() - gap - height, area.bottom() + 1 + gap};
    const QList<QLabel *> rows[] = {{m_labels[0], m_labels[1], m_labels[2], m_labels[3]},
                                    {m_labels[4], m_labels[5], m_labels[6]}};
    QList<int> widest[2];
    for (int i = 0; i < Count; ++i)
        widest[i < 4 ? 0 : 1] << m_labels[i]->fontMetrics().horizontalAdvance(Widest(i));
    if (m_extra)
        widest[1] << qMax(m_extra->fontMetrics().horizontalAdvance(m_extra->text()), widest[1].last());
    QList<QLabel *> lower = rows[1];
    if (m_extra)
        lower << m_extra;
    const QList<QLabel *> placed[] = {rows[0], lower};
    for (int r = 0; r < 2; ++r) {
        qint64 total = 0;
        for (int w : widest[r])
            total += w;
        qint64 before = 0;
        for (int i = 0; i < placed[r].size(); ++i) {
            const int left = area.left() + int(area.width() * before / qMax<qint64>(1, total));
            before += widest[r].at(i);
            const int right = area.left() + int(area.width() * before / qMax<qint64>(1, total));
            placed[r].at(i)->setGeometry(left, tops[r], right - left, height);
        }
    }
}
