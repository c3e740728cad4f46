#include "app/PrinterDisplay.h"

#include "resources/FormKit.h"

#include <QPainter>

PrinterDisplay::PrinterDisplay(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PrinterDisplay"));
    setWindowTitle(QStringLiteral("Printer Output Display"));
    setProperty("vimbrolaForm", true);
    const QRect r = Twips::Rect(11700, 765, 11220, 16230);
    move(r.topLeft());
    setFixedSize(r.size());
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
}

void PrinterDisplay::SetPage(const QImage &page)
{
    m_page = page;
    update();
}

void PrinterDisplay::paintEvent(QPaintEvent *)
{
    if (m_page.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_page);
}
