#pragma once

#include <QImage>
#include <QWidget>

// The print preview: a white page the size of the printed sheet, on which
// the print page is composed before it goes to the printer.
class PrinterDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit PrinterDisplay(QWidget *parent = nullptr);

    void SetPage(const QImage &page);
    // The preview's size for a sheet of the given size on a screen area.
    static QSize FitSize(const QSize &page, const QSize &available);
    const QImage &Page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QImage m_page;
    QSize m_pageSize;
};
