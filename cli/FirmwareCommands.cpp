#include "cli/CliContext.h"

#include "device/UnitSession.h"
#include "firmware/FirmwareNames.h"
#include "firmware/FirmwareUpdate.h"

#include <QFile>

namespace {

// Every firmware file offered for the connected unit: name, version and
// the checksums the Update tab shows (WordSum, LowSum, HighSum, ByteSum,
// and the ByteSum of its QV3 boot loader or "-").
int List(CliContext &c, QStringList args)
{
    if (!args.isEmpty())
        return 2;
    FirmwareUpdate update(c.session());
    update.TabSelected();
    for (const QString &name : update.display().LstFirmware()) {
        QFile file(update.catalogue().PathOf(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const FirmwareSums sums = ComputeFirmwareSums(file.readAll());
        QString boot = QStringLiteral("-");
        QFile bootFile(update.catalogue().PathOf(BootFileName(name)));
        if (bootFile.open(QIODevice::ReadOnly))
            boot = HexTail(ComputeFirmwareSums(bootFile.readAll()).ByteSum);
        c.out() << name << '\t' << FirmwareVersionText(name) << '\t' << HexTail(sums.WordSum) << '\t'
                << HexTail(sums.LowSum) << '\t' << HexTail(sums.HighSum) << '\t' << HexTail(sums.ByteSum) << '\t'
                << boot << '\n';
    }
    c.out().flush();
    return 0;
}

// "Load Selected" for one file of the list: into the flash of a ZK4500s,
// onto the card of a QV3.
int Load(CliContext &c, QStringList args)
{
    if (args.size() != 1)
        return 2;
    FirmwareUpdate update(c.session());
    update.TabSelected();
    if (!update.catalogue().Select(args.first())) {
        c.err() << "vimbrola-cli: " << args.first() << " is not among the firmware files ("
                << FirmwareCatalogue::Pattern(c.session().mode()) << ") in " << c.folder() << Qt::endl;
        return 1;
    }
    const FirmwareUpdate::LoadResult result = update.LoadSelected();
    const UpdateDisplay &d = update.display();
    if (result == FirmwareUpdate::LoadResult::Refused) {
        c.out() << "Not loaded" << Qt::endl;
        return 1;
    }
    if (c.session().mode() == UnitMode::Qv3)
        c.out() << "card: " << d.Text(QStringLiteral("txtCSUMQV3BOOTSD")) << ' ' << d.Text(QStringLiteral("txtCSUMQV3FWSD"))
                << ' ' << d.Text(QStringLiteral("txtVERQV3SD")) << '\n';
    else
        c.out() << "file: " << d.Text(QStringLiteral("txtUnitCsum")) << " unit: " << d.Text(QStringLiteral("txtUnitCsum3"))
                << ' ' << d.Text(QStringLiteral("txtUnitCsum4")) << '\n';
    c.out() << d.ProgState() << Qt::endl;
    return result == FirmwareUpdate::LoadResult::Complete || result == FirmwareUpdate::LoadResult::Passed ? 0 : 1;
}

int Firmware(CliContext &c, QStringList args)
{
    if (args.isEmpty())
        return 2;
    const QString sub = args.takeFirst();
    if (sub == QLatin1String("list"))
        return List(c, args);
    if (sub == QLatin1String("load"))
        return Load(c, args);
    return 2;
}

}

const QList<CliCommand> &FirmwareCliCommands()
{
    static const QList<CliCommand> commands = {
        {"firmware", "firmware list|load FILE  list the firmware files with version and sums, or load one into the unit", Firmware},
    };
    return commands;
}
