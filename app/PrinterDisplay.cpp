/*
 * Shows a composed print page in a white window the size of the printed sheet, shrunk to fit the
 * screen it appears on when needed. The full sheet size is kept in m_pageSize, and each show
 * refits from it and pulls the window back inside the screen; SetPage stores the image, and
 * paintEvent stretches it over the whole window.
 */
#include "app/PrinterDisplay.h"

#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

PrinterDisplay::PrinterDisplay(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("PrinterDisplay"));
    setWindowTitle(Txt(775));
    setProperty("vimbrolaForm", true);
    // The full sheet size is kept apart from the window's size, so a later show on a larger screen
    // can grow back to it.
    const QRect r = Twips::Rect(11700, 765, 11220, 16230);
    move(r.topLeft());
    m_pageSize = r.size();
    setFixedSize(r.size());
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
}

// The sheet is taller than most screens: the preview shows it whole, made
// smaller in its own proportions, inside the screen it is shown on.
QSize PrinterDisplay::FitSize(const QSize &page, const QSize &available)
{
    // A page that fits is shown at full size; otherwise, for an 800 x 1100 page in a 1000 x 700
    // area, the result is 509 x 700.
    if (page.width() <= available.width() && page.height() <= available.height())
        return page;
    return page.scaled(available, Qt::KeepAspectRatio);
}

void PrinterDisplay::showEvent(QShowEvent *event)
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // Room for the window's title bar and border.
        const QRect area = screen->availableGeometry().adjusted(0, 0, -16, -48);
        setFixedSize(FitSize(m_pageSize, area.size()));
        QRect frame(pos(), size());
        if (!area.contains(frame)) {
            frame.moveRight(qMin(frame.right(), area.right()));
            frame.moveBottom(qMin(frame.bottom(), area.bottom()));
            frame.moveLeft(qMax(frame.left(), area.left()));
            frame.moveTop(qMax(frame.top(), area.top()));
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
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
