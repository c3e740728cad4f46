/*
 * Joins every group's command table into one list in a fixed order. That order is the order of the
 * usage listing, and it decides which command Find returns first.
 */
#include "cli/CliContext.h"

const QList<CliCommand> &DeviceCliCommands();
const QList<CliCommand> &FirmwareCliCommands();
const QList<CliCommand> &PicturesCliCommands();
const QList<CliCommand> &ConfigCliCommands();
const QList<CliCommand> &PrintCliCommands();
const QList<CliCommand> &LiveCliCommands();
const QList<CliCommand> &TestCliCommands();
const QList<CliCommand> &UnitsCliCommands();
const QList<CliCommand> &EvidenceCliCommands();
const QList<CliCommand> &ArchiveCliCommands();

const QList<CliCommand> &CliCommands()
{
    // Built once, on the first call, and shared by every later caller.
    static const QList<CliCommand> all = [] {
        QList<CliCommand> list;
        list += DeviceCliCommands();
        list += FirmwareCliCommands();
        list += PicturesCliCommands();
        list += ConfigCliCommands();
        list += PrintCliCommands();
        list += LiveCliCommands();
        list += TestCliCommands();
        list += UnitsCliCommands();
        list += EvidenceCliCommands();
        list += ArchiveCliCommands();
        return list;
    }();
    return all;
}
