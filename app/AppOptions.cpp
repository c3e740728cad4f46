/*
 * Parses the window program's command line. TakeBackendOptions first handles the simulator, USB-id
 * and folder options, and the loop then accepts only help and version flags from what is left.
 * Usage builds the help text and appends the simulator options' own usage.
 */
#include "app/AppOptions.h"

bool AppOptions::Parse(const QStringList &arguments, const QString &usbIdSetting, AppOptions *options, QString *error)
{
    // The copy goes to TakeBackendOptions, which may change it; the loop then checks only what it
    // leaves.
    QStringList args = arguments;
    if (!TakeBackendOptions(args, usbIdSetting, &options->backend, &options->folder, error))
        return false;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options->help = true;
        } else if (arg == QLatin1String("--version")) {
            options->version = true;
        } else {
            *error = QStringLiteral("unknown option %1").arg(arg);
            // Parsing stops at the first argument it does not know, so a help or version flag seen
            // before it stays set in options.
            return false;
        }
    }
    return true;
}

QString AppOptions::Usage()
{
    // The simulator lines come last, after the heading that introduces them.
    return QStringLiteral("usage: vimbrola [--simulate MODEL] [--sim-... VALUE] [--usb-id VVVV:PPPP[,...]] [--folder DIR]\n"
                          "       vimbrola --help | --version\n"
                          "  --usb-id IDS      vendor:product ids of the unit, hexadecimal (else the setting Usb/Ids)\n"
                          "  --folder DIR      program folder (else $VIMBROLA_FOLDER, else ~/Vimbrola)\n"
                          "  --help, --version this text, or the program's version, also without a display\n"
                          "A start without a display (DISPLAY or WAYLAND_DISPLAY) says so and exits 1:\n"
                          "vimbrola-cli works without one.\n"
                          "simulator options (a simulated unit instead of USB):\n")
        + SimOptions::Usage();
}
