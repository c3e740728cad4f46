#pragma once

class ConfigCore;
class FirmwareUpdate;
class UnitCommissionSteps;

// Connects commissioning to the operations of the other tabs it runs.

// "Load Selected" of the Update tab: the firmware selected there.
void BindFirmwareStep(UnitCommissionSteps &steps, FirmwareUpdate &update);
// The configuration file selected on the Configuration tab, "Write To Unit"
// and the commissioning erase.
void BindConfigSteps(UnitCommissionSteps &steps, ConfigCore &config);
