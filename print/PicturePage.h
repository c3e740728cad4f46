#pragma once

#include "print/PageValues.h"

#include <QImage>

class QPainter;
class QPaintDevice;

// The printed page of one picture: the picture across the top, the title
// "Zelkan 4500" and a double frame around the picture's data. Positions are
// in twips from the surface's top-left corner, laid out in centimetres of
// 567 twips, so the preview and the paper match at any resolution.
namespace PicturePage {

constexpr double TwipsPerCm = 567.0;
constexpr double TwipsPerInch = 1440.0;
// The preview window's drawing surface.
constexpr int PreviewWidthTwips = 11220;
constexpr int PreviewHeightTwips = 16230;
constexpr const char *Title = "Zelkan 4500";

// Sets painter so that one unit is one twip of its device.
void UseTwips(QPainter &painter);
// Draws the page; painter in twips.
void Draw(QPainter &painter, const PageValues &values);
// Clears device to white and draws the page on it. False when the device
// cannot be painted on.
bool Compose(QPaintDevice &device, const PageValues &values);
// A blank preview surface at the screen's 15 twips per pixel.
QImage NewPreview();

}
