// The main window's size rules: the height follows the width, and the Unit
// and Disk tabs grow with the window.
#include "app/MainWindow.h"

#include "resources/FormKit.h"

#include <QGroupBox>
#include <QResizeEvent>

using namespace TwipsLayout;

TwipsLayout::Size MainWindow::OuterTwips() const
{
    return {Twips::FromPixels(width()) + FrameWidth, Twips::FromPixels(height()) + FrameHeight};
}

void MainWindow::ResizeTwips(double outerWidth, double outerHeight)
{
    resize(Twips::ToPixels(outerWidth - FrameWidth), Twips::ToPixels(outerHeight - FrameHeight));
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
}
