/*
 * Gives the command line the Update tab's firmware work through one "firmware" command whose first
 * argument picks list, load or program-card. Each subcommand builds a FirmwareUpdate on the shared
 * unit session. list and load call TabSelected before they use its catalogue or display, as the
 * tab does when it is opened. list works without a unit. load and program-card require one, and
 * program-card then waits for the unit to restart. Usage errors return 2 and failures return 1.
 */
#include "cli/CliContext.h"

#include "device/CommandResult.h"
#include "device/UnitSession.h"
#include "firmware/FirmwareNames.h"
#include "firmware/FirmwareUpdate.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Every firmware file offered for the connected unit: name, version and
// the checksums the Update tab shows (WordSum, LowSum, HighSum, ByteSum,
// and the ByteSum of its QV3 boot loader or "-").
int List(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    if (!args.isEmpty())
        return 2;
    // Without a unit the ZK4500 files are listed, as on the Update tab; the
    // reason no unit was found is told all the same.
    if (c.session().mode() == UnitMode::None)
        c.err() << "vimbrola-cli: " << c.NoUnitReason() << Qt::endl;
    FirmwareUpdate update(c.session());
    update.TabSelected();
    QJsonArray files;
    for (const QString &name : update.display().LstFirmware()) {
        QFile file(update.catalogue().PathOf(name));
        // A listed file that cannot be opened is skipped. It appears neither in the text output
        // nor in the JSON, and the exit code stays 0.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const FirmwareSums sums = ComputeFirmwareSums(file.readAll());
        // The boot loader's sum is filled in only when the file that BootFileName derives from the
        // name opens. Otherwise it stays "-".
        QString boot = QStringLiteral("-");
        QFile bootFile(update.catalogue().PathOf(BootFileName(name)));
        if (bootFile.open(QIODevice::ReadOnly))
            boot = HexTail(ComputeFirmwareSums(bootFile.readAll()).ByteSum);
        if (json) {
            QJsonObject entry{{QStringLiteral("name"), name},
                              {QStringLiteral("version"), FirmwareVersionText(name)},
                              {QStringLiteral("wordSum"), HexTail(sums.WordSum)},
                              {QStringLiteral("lowSum"), HexTail(sums.LowSum)},
                              {QStringLiteral("highSum"), HexTail(sums.HighSum)},
                              {QStringLiteral("byteSum"), HexTail(sums.ByteSum)},
                              {QStringLiteral("bootByteSum"), boot == QLatin1String("-") ? QJsonValue() : QJsonValue(boot)}};
            files.append(entry);
            continue;
        }
        // Each line has seven tab-separated columns in the same order as the JSON fields: name,
        // version, the four sums, then the boot ByteSum.
        c.out() << name << '\t' << FirmwareVersionText(name) << '\t' << HexTail(sums.WordSum) << '\t'
                << HexTail(sums.LowSum) << '\t' << HexTail(sums.HighSum) << '\t' << HexTail(sums.ByteSum) << '\t'
                << boot << '\n';
    }
    // The pattern follows the session's mode, so with no unit it names the files listed in its
    // place.
    if (json)
        c.PrintJson({{QStringLiteral("ok"), true},
                     {QStringLiteral("folder"), c.folder()},
                     {QStringLiteral("pattern"), FirmwareCatalogue::Pattern(c.session().mode())},
                     {QStringLiteral("files"), files}});
    c.out().flush();
    return 0;
}

// "Load Selected" for one firmware file: into the flash of a ZK4500s, onto
// the card of a QV3. The file is named as in the list, or by its path.
int Load(CliContext &c, QStringList args)
{
    if (args.size() != 1)
        return 2;
    if (!c.NeedUnit())
        return 1;
    // A folder given as FILE is refused with its resolved path before the catalogue is asked to
    // select it.
    if (QFileInfo(c.FilePath(args.first())).isDir())
        return c.Fail(Txt(733).arg(c.FilePath(args.first())));
    FirmwareUpdate update(c.session());
    update.TabSelected();
    QString why;
    // SelectFile receives the resolved path and explains any refusal in why, for example a name
    // that does not match the unit's pattern.
    if (!update.catalogue().SelectFile(c.FilePath(args.first()), &why)) {
        c.err() << "vimbrola-cli: " << why << Qt::endl;
        return 1;
    }
    const FirmwareUpdate::LoadResult result = update.LoadSelected();
    const UpdateDisplay &d = update.display();
    // A refused load prints only "Not loaded". Any other result prints the display's sums and
    // state before the exit code is decided.
    if (result == FirmwareUpdate::LoadResult::Refused) {
        c.out() << "Not loaded" << Qt::endl;
        return 1;
    }
    // A QV3 reports the boot and firmware sums and the version that ended up on its card. Other
    // units report the file's sum next to the two sums read back from the unit.
    if (c.session().mode() == UnitMode::Qv3)
        c.out() << "card: " << d.Text(QStringLiteral("txtCSUMQV3BOOTSD")) << ' ' << d.Text(QStringLiteral("txtCSUMQV3FWSD"))
                << ' ' << d.Text(QStringLiteral("txtVERQV3SD")) << '\n';
    else
        c.out() << "file: " << d.Text(QStringLiteral("txtUnitCsum")) << " unit: " << d.Text(QStringLiteral("txtUnitCsum3"))
                << ' ' << d.Text(QStringLiteral("txtUnitCsum4")) << '\n';
    c.out() << d.ProgState() << Qt::endl;
    // Only Complete and Passed count as success. Other results still print their state but exit 1.
    return result == FirmwareUpdate::LoadResult::Complete || result == FirmwareUpdate::LoadResult::Passed ? 0 : 1;
}

// "Program UNIT form CARD": the QV3 programs itself from the firmware on
// its card and restarts; asks first (--yes answers), then waits for the
// unit to come back and tells the version it runs.
int ProgramFromCard(CliContext &c, QStringList args)
{
    if (!args.isEmpty())
        return 2;
    if (!c.NeedUnit())
        return 1;
    FirmwareUpdate update(c.session());
    const CardUpdate::ProgramResult result = update.ProgramFromCard();
    // A declined question ends the command with no programming. Every result other than Started is
    // reported as a failed programming.
    if (result == CardUpdate::ProgramResult::Declined) {
        c.out() << "Not programmed" << Qt::endl;
        return 1;
    }
    if (result != CardUpdate::ProgramResult::Started) {
        c.out() << UpdateDisplay::ProgrammingFailed() << Qt::endl;
        return 1;
    }
    c.out() << UpdateDisplay::WaitForReboot() << Qt::endl;
    bool back = false;
    QString version;
    // The wait and the follow-up command run together inside one session Run. The reply text of
    // "C:21" is taken as the version only when the command succeeded.
    c.session().Run(QStringLiteral("AwaitReturn"), [&] {
        back = c.session().AwaitReturn(UnitMode::Qv3, update.ReturnTimeoutMs);
        if (back) {
            const CommandResult reply = c.session().Command(QStringLiteral("C:21"));
            version = reply.ok() ? reply.text : QString();
        }
    });
    if (!back) {
        // The timeout prints in whole seconds by integer division; for example, 1500 ms prints as
        // 1.
        c.err() << "vimbrola-cli: the unit did not come back within " << update.ReturnTimeoutMs / 1000 << " seconds" << Qt::endl;
        return 1;
    }
    c.out() << "unit: " << (version.isEmpty() ? QStringLiteral("-") : version) << Qt::endl;
    // A unit that came back but gave no version prints "-" and still exits 1.
    return version.isEmpty() ? 1 : 0;
}

int Firmware(CliContext &c, QStringList args)
{
    if (args.isEmpty())
        return 2;
    // The subcommand is removed, so each handler sees only its own arguments. An unknown
    // subcommand returns 2.
    const QString sub = args.takeFirst();
    if (sub == QLatin1String("list"))
        return List(c, args);
    if (sub == QLatin1String("load"))
        return Load(c, args);
    if (sub == QLatin1String("program-card"))
        return ProgramFromCard(c, args);
    return 2;
}

}

// A single table entry carries the help for all three subcommands, since they share the "firmware"
// name.
const QList<CliCommand> &FirmwareCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"firmware", "firmware list [--json] | load FILE | program-card  list the firmware files with version and sums, load one\n"
                     "                        into the unit, or have a QV3 program itself from its card (asks; --yes answers yes)",
         Firmware, true,
         "  FILE: a bare name is a file of the program folder, a name with a / is used where it is; either way it\n"
         "  must match the unit's pattern (ZK4500*.bin, QV3_*.bin) with a version in its name, and a QV3's\n"
         "  QV3Boot file is taken from beside it.\n"
         "  --json (list)  {\"ok\", \"folder\", \"pattern\", \"files\": [{\"name\", \"version\", \"wordSum\", \"lowSum\",\n"
         "                 \"highSum\", \"byteSum\", \"bootByteSum\" (null without a boot file)}]}\n"}
            .Flag("json")
            .Args(1, 2),
    };
    return commands;
}
