/*
 * Holds the fixed table of the 18 trigger-grid boxes in row * 3 + column order. Each entry gives a
 * box's control name, its place and width in Config, the characters it takes and its initial text.
 * Boxes can be looked up by index or by control name, and a row gives its label control name.
 */
#include "config/TriggerBox.h"

#include <cstring>

namespace {

using R = CfgRow;
using C = CfgColumn;

// The Meter Button has no picture count in Config: its Pics box shows the
// hundreds of the Emergency Button count. Top Light On sits at 33-37 in the
// top-light-on layout only.
const TriggerBox kBoxes[TriggerBox::Count] = {
    {"NumDoorOpensDelay", R::DoorOpens, C::Delay, 1, 2, 2, "5"},
    {"NumDoorOpensInterval", R::DoorOpens, C::Interval, 3, 1, 1, "2"},
    {"NumDoorOpensPic", R::DoorOpens, C::Pics, 4, 2, 2, "5"},
    {"NumDoorClosesDelay", R::DoorCloses, C::Delay, 7, 2, 2, "5"},
    {"NumDoorClosesInterval", R::DoorCloses, C::Interval, 9, 1, 1, "2"},
    {"NumDoorClosesPic", R::DoorCloses, C::Pics, 10, 2, 2, "5"},
    {"NumDriverDelay", R::Emergency, C::Delay, 19, 2, 2, "0"},
    {"NumDriverInterval", R::Emergency, C::Interval, 21, 1, 1, "2"},
    {"NumDriverPic", R::Emergency, C::Pics, 22, 2, 3, "5"},
    {"NumMeterDelay", R::Meter, C::Delay, 39, 2, 2, "0"},
    {"NumMeterInterval", R::Meter, C::Interval, 41, 1, 1, "2"},
    {"NumMeterPic", R::Meter, C::Pics, 0, 0, 2, "0"},
    {"NumTopOnDelay", R::TopLightOn, C::Delay, 33, 2, 2, "0"},
    {"NumTopOnInt", R::TopLightOn, C::Interval, 35, 1, 1, "0"},
    {"NumTopOnPic", R::TopLightOn, C::Pics, 36, 2, 2, "0"},
    {"NumTopOffDelay", R::TopLightOff, C::Delay, 13, 2, 2, "0"},
    {"NumTopOffInt", R::TopLightOff, C::Interval, 15, 1, 1, "0"},
    {"NumTopOffPic", R::TopLightOff, C::Pics, 16, 2, 2, "0"},
};

}

const TriggerBox &TriggerBox::At(int index)
{
    // There is no range check, so index must be 0 to Count - 1. For example, Emergency with Pics
    // is 2 * 3 + 2 = 8, the "NumDriverPic" entry with maxLength 3 against width 2.
    return kBoxes[index];
}

int TriggerBox::IndexOf(const char *name)
{
    // This is a linear search with exact, case-sensitive strcmp. name must not be null.
    for (int i = 0; i < Count; ++i)
        if (std::strcmp(kBoxes[i].name, name) == 0)
            return i;
    // An unknown name, or one that differs only in case, gives -1.
    return -1;
}

const char *TriggerBox::RowLabel(CfgRow row)
{
    // The labels follow CfgRow order, so the enum value indexes them directly. For example,
    // CfgRow::Meter (3) gives "LblMeterButt".
    static const char *const labels[RowCount] = {"LblDoorOpens", "LblDoorClose", "LblEmergency",
                                                 "LblMeterButt", "LblToplightOn", "LblToplightOff"};
    return labels[static_cast<int>(row)];
}
