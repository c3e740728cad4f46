#include "pictures/ui/PictureDataLabels.h"

#include "resources/FormKit.h"

#include <QLabel>

namespace {

struct Place
{
    double left, top;
};
const Place Places[PictureDataLabels::Count] = {
    {3570, 360}, {5070, 360}, {6570, 360}, {3570, 4800}, {3570, 5040}, {6570, 5040}, {3570, 5280},
};

}

PictureDataLabels::PictureDataLabels(QWidget *parent, const Names &names)
{
    for (int i = 0; i < Count; ++i) {
        m_labels[i] = FormKit::Make<QLabel>(parent, QString::fromLatin1(names[i]), Places[i].left, Places[i].top, 2900, 240);
        // Clicks go through to the picture underneath.
        m_labels[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void PictureDataLabels::Show(const Texts &texts)
{
    for (int i = 0; i < Count; ++i)
        m_labels[i]->setText(*texts[i]);
}
