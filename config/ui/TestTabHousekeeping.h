#pragma once

class QWidget;
class UnitHousekeeping;

// The housekeeping controls that sit on the Test tab: "USB Store On",
// "Store New Pic" and the card format box, found by their control names
// under page and bound to the unit's housekeeping commands.
void BindTestTabHousekeeping(UnitHousekeeping &housekeeping, QWidget *page);
