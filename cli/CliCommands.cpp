#include "cli/CliContext.h"

const QList<CliCommand> &DeviceCliCommands();

const QList<CliCommand> &CliCommands()
{
    static const QList<CliCommand> all = [] {
        QList<CliCommand> list;
        list += DeviceCliCommands();
        return list;
    }();
    return all;
}
