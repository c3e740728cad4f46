#include "pictures/ui/PictureDataLabels.h"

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

// Four columns across the picture's width, one row just above it and one
// just below.
void PictureDataLabels::Place()
{
    const QRect area = m_picture->geometry();
    const int gap = Twips::ToPixels(RowTwips - LabelTwips);
    const int height = Twips::ToPixels(LabelTwips);
    const int rows[] = {area.top() - gap - height, area.bottom() + 1 + gap};
    QLabel *const places[8] = {m_labels[0], m_labels[1], m_labels[2], m_labels[3],
                               m_labels[4], m_labels[5], m_labels[6], m_extra};
    for (int i = 0; i < 8; ++i) {
        if (!places[i])
            continue;
        const int column = i % 4;
        const int left = area.left() + area.width() * column / 4;
        const int right = area.left() + area.width() * (column + 1) / 4;
        places[i]->setGeometry(left, rows[i / 4], right - left, height);
    }
}
