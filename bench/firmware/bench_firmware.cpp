// Wall and CPU time of Load Selected: a 256 KiB image into a ZK4500s's
// flash (progress reports 1 ms apart) and a 64000-byte firmware plus its
// boot loader onto a QV3's card, on a simulated unit without latency.
// Prints figures only; nothing is asserted.
//   usage: bench_firmware [RUNS]
#include "bench/BenchLink.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "firmware/FirmwareUpdate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

void Put(const QString &path, int length, int seed)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) ^ (i >> 7));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void Run(SimModel model, const QString &fileName, int length)
{
    SimOptions options;
    options.model = model;
    options.values.insert(QStringLiteral("serial"), QStringLiteral("35012345"));
    options.values.insert(QStringLiteral("flash-step-ms"), QStringLiteral("1"));
    SimBackend backend(options);
    BenchPrompt prompt(true);
    DebugLog debug;
    QTemporaryDir dir;
    Put(dir.path() + QLatin1Char('/') + fileName, length, 1);
    Put(dir.path() + QStringLiteral("/QV3Boot_2_10.bin"), 16000, 2);
    UnitSession link(backend, prompt, debug, dir.path());
    link.setQv3PauseMs(0);
    OpenBenchLink(link);
    FirmwareUpdate update(link);
    update.TabSelected();
    update.catalogue().Select(fileName);

    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu = std::clock();
    update.LoadSelected();
    std::printf("%-16s %7d bytes  %-22s wall %8.3f s   cpu %8.3f s\n", qPrintable(fileName), length,
                qPrintable(update.display().ProgState()), wall.nsecsElapsed() / 1e9,
                double(std::clock() - cpu) / CLOCKS_PER_SEC);
}

}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    for (int i = 0; i < runs; ++i) {
        Run(SimModel::ZK4500s, QStringLiteral("ZK4500_2_10.bin"), 256 * 1024);
        Run(SimModel::QV3, QStringLiteral("QV3_2_10.bin"), 64000);
    }
    return 0;
}
