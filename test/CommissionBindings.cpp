/*
 * Supplies the commissioning firmware step by running the Update tab's Load Selected: it succeeds
 * with the selected entry's name, or fails with a reason.
 */
#include "test/CommissionBindings.h"

#include "firmware/FirmwareUpdate.h"
#include "test/UnitCommissionSteps.h"

void BindFirmwareStep(UnitCommissionSteps &steps, FirmwareUpdate &update)
{
    steps.loadFirmware = [&update] {
        const QString selected = update.display().SelectedEntry();
        // With nothing selected the step fails without trying to load.
        if (selected.isEmpty())
            return StepOutcome{false, QStringLiteral("no firmware file selected")};
        switch (update.LoadSelected()) {
        case FirmwareUpdate::LoadResult::Complete:
        case FirmwareUpdate::LoadResult::Passed:
            return StepOutcome{true, selected};
        case FirmwareUpdate::LoadResult::Refused:
            return StepOutcome{false, selected + QStringLiteral(": refused for this unit's serial number")};
        case FirmwareUpdate::LoadResult::Failed:
            break;
        }
        // Any result not handled above ends here and reports the flasher's last message, or a
        // generic text when it has none.
        const QString message = update.flash().LastMessage();
        return StepOutcome{false, selected + QStringLiteral(": ") + (message.isEmpty() ? QStringLiteral("Programming failed") : message)};
    };
}
