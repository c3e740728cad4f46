// The main window's size rules: the height follows the width, and the Unit
// and Disk tabs grow with the window.
#include "app/MainWindow.h"

#include "app/StatusLine.h"
#include "resources/FormKit.h"

#include <QGroupBox>
#include <QResizeEvent>

#include <cmath>

using namespace TwipsLayout;

// A twip is finer than a pixel: while the window keeps the pixels it was
// given for a size in twips, that size is its size.
TwipsLayout::Size MainWindow::OuterTwips() const
{
    // The status line lies outside the twips: below the tab strip.
    const int tabsHeight = height() - StatusPixels();
    Size s{Twips::FromPixels(width()) + FrameWidth, Twips::FromPixels(tabsHeight) + FrameHeight};
    if (Twips::ToPixels(m_twips.width - FrameWidth) == width())
        s.width = std::round(m_twips.width);
    if (Twips::ToPixels(m_twips.height - FrameHeight) == tabsHeight)
        s.height = std::round(m_twips.height);
    return s;
}

void MainWindow::ResizeTwips(double outerWidth, double outerHeight)
{
    m_twips = {outerWidth, outerHeight};
    resize(Twips::ToPixels(outerWidth - FrameWidth), Twips::ToPixels(outerHeight - FrameHeight) + StatusPixels());
}

int MainWindow::StatusPixels() const
{
    return statusLine ? statusLine->HeightHint() : 0;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (Resizing)
        return;
    Resizing = true;
    // A minimised or maximised window keeps the size the system gives it.
    const bool sizable = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    Size window = OuterTwips();
    if (sizable) {
        window = FollowWidth(window);
        ResizeTwips(window.width, window.height);
    }
    ApplyLayout(window);
    Resizing = false;
}

void MainWindow::ApplyLayout(const Size &window)
{
    for (const Placement &p : Placements(window)) {
        QWidget *w = findChild<QWidget *>(p.name);
        if (!w)
            continue;
        const int px = Twips::ToPixels(p.value);
        QRect r = w->geometry();
        switch (p.property) {
        case Placement::Top: r.moveTop(px); break;
        case Placement::Left: r.moveLeft(px); break;
        case Placement::Width: r.setWidth(px); break;
        case Placement::Height: r.setHeight(px); break;
        }
        w->setGeometry(r);
    }
    for (QWidget *page : Pages())
        page->setGeometry(page->parentWidget()->rect());
    statusLine->setGeometry(0, height() - StatusPixels(), width(), StatusPixels());
    PlaceUnitPicker();
}
