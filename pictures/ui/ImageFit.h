#pragma once

#include <QImage>
#include <QObject>

class QLabel;

// A picture area that shows its picture as large as the area allows without
// distorting it, also after the window has been resized.
class ImageFit : public QObject
{
    Q_OBJECT
public:
    explicit ImageFit(QLabel *area);

    void Show(const QImage &image);
    const QImage &Image() const { return m_image; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fit();

    QLabel *m_area;
    QImage m_image;
};
