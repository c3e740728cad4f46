#pragma once

#include <QIcon>
#include <QImage>

// The brand's pictures, drawn by the program itself: the 704 x 544 splash
// shown in the picture areas before a picture is chosen, and the window icon.
namespace BrandArt {
constexpr int Brand = 3;
constexpr int ImageBitmapRef = 104;
constexpr int ImageIconRef = 107;
QImage Splash();
QIcon Icon();
}
