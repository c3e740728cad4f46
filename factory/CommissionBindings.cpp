/*
 * Fills the callbacks of UnitCommissionSteps with lambdas that run the firmware, configuration and
 * picture operations of other tabs, turning their results into StepOutcome verdicts or a count.
 * Every lambda captures its target by reference, so the FirmwareUpdate, ConfigCore and UnitSession
 * must outlive the steps object. The configuration write is judged twice: once by the write
 * itself, then by reading the unit back and comparing what it holds with what was sent.
 */
#include "factory/CommissionBindings.h"

#include "config/ConfigCore.h"
#include "config/UnitConfig.h"
#include "firmware/FirmwareUpdate.h"
#include "factory/UnitCommissionSteps.h"
#include "device/UnitSession.h"
#include "pictures/DirectoryPage.h"
#include "resources/StringTable.h"

void BindFirmwareStep(UnitCommissionSteps &steps, FirmwareUpdate &update)
{
    steps.checkFirmware = [&update](const QString &serialNumber) { return update.CheckSelected(serialNumber); };
    steps.loadFirmware = [&update] {
        const QString selected = update.display().SelectedEntry();
        // Without a selected entry nothing is sent to the unit.
        if (selected.isEmpty())
            return StepOutcome{false, Txt(869)};
        // The step ends with the unit running the new firmware: a QV3 is
        // made to program itself from its card and its version read back.
        QString detail;
        // Only Complete passes; Passed fails with its detail; Refused and Failed go on to build a
        // message below.
        switch (update.LoadAndInstall(&detail)) {
        case FirmwareUpdate::LoadResult::Complete:
            return StepOutcome{true, detail};
        case FirmwareUpdate::LoadResult::Passed:
            return StepOutcome{false, detail};
        case FirmwareUpdate::LoadResult::Refused:
        case FirmwareUpdate::LoadResult::Failed:
            break;
        }
        // The card install says what went wrong in detail; a refusal before
        // programming and the flash download in their own words.
        if (detail != selected)
            return StepOutcome{false, detail};
        // Reached when detail still equals the selected entry. The text is then that entry, a
        // colon, and the first non-empty of the refusal, the flash download's last message and the
        // fallback text.
        QString message = update.LastRefusal();
        if (message.isEmpty())
            message = update.flash().LastMessage();
        return StepOutcome{false, selected + QStringLiteral(": ") + (message.isEmpty() ? Txt(826) : message)};
    };
}

namespace {

// Beyond acknowledging each write, what the unit gives back when read
// again tells whether it took the configuration.
bool UnitHolds(const UnitConfig &sent, const UnitConfig &read)
{
    // Only the first 43 characters of Config count. The baud rate is compared by its first
    // character, and only when ConfigExchange would send it, so a rate that cannot be sent never
    // fails the check.
    return sent.Config.left(43) == read.Config.left(43) && sent.TaxiNumber == read.TaxiNumber
        && sent.UserString == read.UserString
        && (!ConfigExchange::SendableBaud(sent.BaudRate) || sent.BaudRate.left(1) == read.BaudRate.left(1));
}

}

void BindConfigSteps(UnitCommissionSteps &steps, ConfigCore &config)
{
    // Fails without a selection, or when the file does not read, naming the file; success carries
    // the file name as its detail.
    steps.readConfigFile = [&config] {
        const QString name = config.fileList().SelectedName();
        if (name.isEmpty())
            return StepOutcome{false, Txt(870)};
        if (!config.files().ReadConfigFile(config.fileList().SelectedPath()))
            return StepOutcome{false, Txt(880).arg(name)};
        return StepOutcome{true, name};
    };
    // Returns an empty string when the input is fine; a missing selection is itself a reason.
    steps.checkConfig = [&config] {
        const QString name = config.fileList().SelectedName();
        if (name.isEmpty())
            return Txt(682);
        const QString why = config.files().CheckConfigFile(config.fileList().SelectedPath());
        return why.isEmpty() ? QString() : Txt(683).arg(name, why);
    };
    steps.writeConfig = [&config] {
        // A copy of what was on screen, taken before the write, so the read-back is compared with
        // exactly what was sent.
        const UnitConfig sent = config.records().ScreenCfg;
        if (!config.CmdWriteUnitClick())
            return StepOutcome{false, Txt(871)
                                          .arg(config.exchange().Problem)};
        // A write the unit accepted is read back; a failed read fails the step with the exchange's
        // problem text.
        if (!config.exchange().ReadUnitConfig())
            return StepOutcome{false, Txt(872)
                                          .arg(config.exchange().Problem)};
        if (!UnitHolds(sent, config.records().UnitCfg))
            return StepOutcome{false, Txt(873)};
        return StepOutcome{true, QString()};
    };
    steps.commissionFormat = [&config] {
        // Passes only when the erase was confirmed.
        const bool erased = config.housekeeping().CommissionFormat().confirmed;
        return StepOutcome{erased, erased ? QString() : Txt(874)};
    };
}

void BindPictureCheck(UnitCommissionSteps &steps, UnitSession &session)
{
    // Returns the first page's count, or -1 when the page could not be read or the mode is neither
    // QV3 nor ZK4500s, so -1 never means an empty unit.
    steps.pictureCount = [&session] {
        // The first page of the directory tells whether there is anything.
        if (session.mode() == UnitMode::Qv3) {
            const CommandResult page = session.Command(QStringLiteral("C:5500"));
            return page.ok() ? DirectoryPage::ReplyCount(page.reply) : -1;
        }
        if (session.mode() == UnitMode::Zk4500s) {
            // On a ZK4500s the directory comes over the file-in pipe: the pipe is restarted first,
            // and only the first buffer is awaited.
            session.RestartFileIn();
            const FileInResult page = session.RequestFileIn(QStringLiteral("C:5500"), FileInEnd::FirstBuffer, 10000,
                                                            DirectoryPage::BulkBytes);
            return page.ok() ? DirectoryPage::BulkCount(page.data) : -1;
        }
        return -1;
    };
}
