#pragma once

#include <QString>

class QWidget;

// Whether the text a widget shows can be read whole: its full width (no
// elision) in the widget's own font, which may not be smaller than the
// application's, fits the part of the widget the style gives to text.
// Wrapped texts are measured by the height they need.
namespace TextFit {

// Empty when the widget's texts fit; otherwise what does not fit, and by
// how much.
QString Problem(const QWidget *w);

}
