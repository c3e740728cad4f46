#pragma once

#include "config/TriggerBox.h"

#include <QString>

// The trigger string Config: reading its numbers and building it from the
// grid's values in one of its two layouts. Older firmware (below "0220")
// has no Top Light On trigger and keeps the fixed tail " 1 2 4 " at 32-38.
class ConfigLayout
{
public:
    static constexpr int BuiltLength = 42;
    static QString FixedTail() { return QStringLiteral(" 1 2 4 "); }

    // Numeric value of a text: blanks ignored, the digits from the left up
    // to the first other character; no digits gives 0.
    static int Value(const QString &text);
    // Value of the item at positions position..position+width-1 (from 1).
    static int ItemAt(const QString &config, int position, int width);
    // A value zero-filled to its width. Values that do not fit are held at
    // the nearest one that does, so an item never shifts the items after it.
    static QString Digits(int value, int width);

    // The 45-character Config from the boxes' values, with the three values
    // that persist between builds.
    static QString Build(const TriggerValues &values, int digit27, int digit29, int emergencyHundreds,
                         bool fixedTail);

    // Config as taken from a file's 42 characters after "Config:": for
    // fixed-tail firmware the Top Light On items give way to the fixed tail.
    static QString FromFileText(const QString &text, bool fixedTail);

    // Whether a trigger string taken from a file has the unit's layout, item
    // by item: each number in its positions with all its digits, the blanks
    // between them, "1" at 25, "0" at 31, either the fixed tail or the Top
    // Light On items at 32-38, and nothing but blanks after position 42
    // (editors may strip them). Empty when it fits; otherwise which
    // positions, what they are for and what they should hold.
    static QString LayoutProblem(const QString &config);
};
