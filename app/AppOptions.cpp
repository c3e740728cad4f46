#include "app/AppOptions.h"

bool AppOptions::Parse(const QStringList &arguments, const QString &usbIdSetting, AppOptions *options, QString *error)
{
    QStringList args = arguments;
    bool simulate = false;
    if (!SimOptions::Parse(args, &options->backend.sim, &simulate, error))
        return false;
    options->backend.simulate = simulate;
    QString usbIds;
    for (int i = 0; i < args.size(); ++i) {
        const QString arg = args.at(i);
        if (arg == QLatin1String("--usb-id") || arg == QLatin1String("--folder")) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            (arg == QLatin1String("--usb-id") ? usbIds : options->folder) = args.at(++i);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options->help = true;
        } else {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
    }
    if (usbIds.isEmpty())
        usbIds = usbIdSetting;
    if (!usbIds.isEmpty() && !UsbId::ParseList(usbIds, &options->backend.ids)) {
        *error = QStringLiteral("bad USB id list \"%1\": write VVVV:PPPP in hexadecimal, several separated by commas").arg(usbIds);
        return false;
    }
    return true;
}

QString AppOptions::Usage()
{
    return QStringLiteral("usage: vimbrola [--simulate MODEL] [--sim-... VALUE] [--usb-id VVVV:PPPP[,...]] [--folder DIR]\n"
                          "  --usb-id IDS      vendor:product ids of the unit, hexadecimal (else the setting Usb/Ids)\n"
                          "  --folder DIR      program folder (else $VIMBROLA_FOLDER, else ~/Vimbrola)\n"
                          "simulator options (a simulated unit instead of USB):\n")
        + SimOptions::Usage();
}
