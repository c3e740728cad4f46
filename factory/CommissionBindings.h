#pragma once

class ConfigCore;
class FirmwareUpdate;
class UnitCommissionSteps;
class UnitSession;

// Connects commissioning to the operations of the other tabs it runs.

// "Load Selected" of the Update tab: the firmware selected there.
void BindFirmwareStep(UnitCommissionSteps &steps, FirmwareUpdate &update);
// The configuration file selected on the Configuration tab, "Write To Unit"
// and the commissioning erase.
void BindConfigSteps(UnitCommissionSteps &steps, ConfigCore &config);
// Whether the unit holds pictures: the count of its first directory page.
void BindPictureCheck(UnitCommissionSteps &steps, UnitSession &session);
