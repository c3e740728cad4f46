// CPU time of a command whose reply takes two seconds, through libusb on the
// emulated USB bus: the wait must sleep in the event loop, not poll the bus.
// Prints wall, user and system seconds of the wait alone; asserts nothing.
#include "bench/BenchLink.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/emu/EmuPreload.h"
#include "device/emu/UsbEmulator.h"
#include "device/libusb/LibusbBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

double Seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}

int main(int argc, char **argv)
{
    QString why;
    if (!EmuPreload::Ensure(argv, &why)) {
        fprintf(stderr, "umockdev's preload cannot be used: %s\n", qPrintable(why));
        return 1;
    }
    QCoreApplication app(argc, argv);
    SimOptions options;
    options.latencyMs = 2000;
    const UsbId id{0xf055, 0x4501};
    UsbEmulator emulator(options, id);
    if (!emulator.error().isEmpty()) {
        fprintf(stderr, "emulated bus: %s\n", qPrintable(emulator.error()));
        return 1;
    }
    QTemporaryDir dir;
    BenchPrompt prompt(false);
    DebugLog debug;
    {
        LibusbBackend backend({id});
        UnitSession link(backend, prompt, debug, dir.path());
        OpenBenchLink(link);
        for (int run = 0; run < 3; ++run) {
            rusage before{};
            rusage after{};
            const long ioctls = emulator.ioctls();
            QElapsedTimer clock;
            getrusage(RUSAGE_SELF, &before);
            clock.start();
            const QString reply = link.Command(QStringLiteral("C:20")).Shown();
            const double wall = clock.elapsed() / 1000.0;
            getrusage(RUSAGE_SELF, &after);
            printf("wall %.2f s  user %.3f s  sys %.3f s  ioctls %ld  reply \"%s\"\n", wall,
                   Seconds(after.ru_utime) - Seconds(before.ru_utime), Seconds(after.ru_stime) - Seconds(before.ru_stime),
                   emulator.ioctls() - ioctls, qPrintable(reply));
        }
    }
    return 0;
}
