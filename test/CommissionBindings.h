#pragma once

class FirmwareUpdate;
class UnitCommissionSteps;

// Connects commissioning to the operations of the other tabs it runs.

// "Load Selected" of the Update tab: the firmware selected there.
void BindFirmwareStep(UnitCommissionSteps &steps, FirmwareUpdate &update);
