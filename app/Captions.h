#pragma once

class QString;
class QTabWidget;
class QWidget;

// The main window's captions and tool tips in the chosen language. Controls
// are found by their form names under root.
namespace Captions {
// Ends by applying the tool tips.
void ApplyCaptions(QWidget *root, QTabWidget *tabs);
void ApplyToolTips(QWidget *root, QTabWidget *tabs);
// Sets the visible text of a button, label, frame or text box.
void SetCaption(QWidget *w, const QString &text);
}
