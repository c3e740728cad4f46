#pragma once

#include <array>

// The trigger grid of the Configuration tab: one row per trigger, columns
// Delay, Interval and Pics. Boxes are numbered row * 3 + column.
enum class CfgRow { DoorOpens, DoorCloses, Emergency, Meter, TopLightOn, TopLightOff };
enum class CfgColumn { Delay, Interval, Pics };

struct TriggerBox
{
    static constexpr int RowCount = 6;
    static constexpr int Count = 18;

    const char *name;       // control name, such as "NumDoorOpensDelay"
    CfgRow row;
    CfgColumn column;
    int position;           // first position in Config (from 1); 0: none of its own
    int width;              // characters in Config
    int maxLength;          // characters the box takes
    const char *initial;    // text at start

    static const TriggerBox &At(int index);
    static int Index(CfgRow row, CfgColumn column) { return static_cast<int>(row) * 3 + static_cast<int>(column); }
    static int IndexOf(const char *name);  // -1 when unknown
    static const char *RowLabel(CfgRow row);  // label control name, such as "LblDoorOpens"
};

// Numeric values of all boxes, in box order.
using TriggerValues = std::array<int, TriggerBox::Count>;
