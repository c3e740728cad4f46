/*
 * Shows a picture in a label as large as fits without distortion, re-scaling whenever the label is
 * resized. Show keeps the full-size image, and Fit always scales from that copy.
 */
#include "pictures/ui/ImageFit.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>

ImageFit::ImageFit(QLabel *area)
    : QObject(area)
    , m_area(area)
{
    m_area->setScaledContents(false);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->installEventFilter(this);
}

void ImageFit::Show(const QImage &image)
{
    m_image = image;
    Fit();
}

bool ImageFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        Fit();
    return QObject::eventFilter(watched, event);
}

void ImageFit::Fit()
{
    // With no image, or a label of zero width or height, the label is cleared instead of scaled.
    if (m_image.isNull() || m_area->width() <= 0 || m_area->height() <= 0) {
        m_area->clear();
        return;
    }
    m_area->setPixmap(QPixmap::fromImage(
        m_image.scaled(m_area->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
