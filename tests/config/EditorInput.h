#pragma once

#include "config/ConfigCore.h"

// The configuration editor's boxes as the operator reaches them.
inline int Box(CfgRow row, CfgColumn column)
{
    return TriggerBox::Index(row, column);
}

// Types a value into a box and leaves it, as the operator does.
inline void Enter(ConfigEditor &e, int box, const QString &text)
{
    e.BoxFocusGained(box);
    e.SetBoxText(box, text);
    e.BoxFocusLost(box);
}
