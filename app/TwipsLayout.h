#pragma once

#include <QList>
#include <QString>

// The main window's size rules, in twips. The Unit and Disk tabs keep their
// picture areas at 5460 : 4215, so the window's height follows its width;
// the other tabs keep their design size.
namespace TwipsLayout {

constexpr double MinWidth = 11040;
constexpr double MinHeight = 7125;
constexpr double PictureWidth = 5460;
constexpr double PictureHeight = 4215;
// Where the Unit and Disk tabs' picture panels begin, and the pictures' top.
constexpr double PanelLeft = 3450;
constexpr double PictureTop = 240 + 300;
// The window's outer size exceeds its client area by the border and title.
constexpr double FrameWidth = 105;
constexpr double FrameHeight = 510;

struct Size
{
    double width = 0;
    double height = 0;
};

// A window that is too small in either direction goes back to the minimum
// in both; then the height is derived from the width.
Size FollowWidth(Size requested);

struct Placement
{
    enum Property { Top, Left, Width, Height };
    QString name;
    Property property;
    double value;
};

// Where the growing controls go for a window of the given outer size (as
// returned by FollowWidth).
QList<Placement> Placements(Size window);

}
