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
    const QImage &Page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_page;
};
