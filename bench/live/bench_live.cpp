// Live picture timings against a simulated unit with no latency:
//   the drawing of one picture with its histogram (DrawBmp), and
//   the drawn pictures per second of the whole live loop.
// usage: bench_live [PICTURES]   (default 200)

#include "bench/BenchLink.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimLive.h"
#include "device/sim/SimUnit.h"
#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    SimOptions options;
    options.model = SimModel::ZK4500s;
    SimBackend backend(options);
    BenchPrompt prompt(false);
    DebugLog debug;
    UnitSession link(backend, prompt, debug, dir.path());
    OpenBenchLink(link);

    VideoRegisterPanel panel(link);
    LiveView live(link, panel);

    // DrawBmp alone, on a picture of the test scene, with nothing pending.
    live.LastPicture = backend.bus().unit().Module<SimLive>()->Scene(7);
    live.DrawBmp();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < pictures; ++i)
        live.DrawBmp();
    const double drawUs = clock.nsecsElapsed() / 1e3 / pictures;
    std::printf("DrawBmp with histogram: %.1f us a picture (%d pictures)\n", drawUs, pictures);

    // The whole loop: request, transfer, receive file, drawing.
    QObject::connect(&live, &LiveView::PictureDrawn, &live, [&] {
        if (live.DrawnCount >= pictures && live.LiveRunning)
            live.CmdGetPicClick();
    });
    clock.restart();
    live.CmdGetPicClick();
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("live loop: %d pictures drawn in %.3f s, %.1f pictures per second\n", live.DrawnCount, seconds,
                live.DrawnCount / seconds);
    return live.DrawnCount == pictures ? 0 : 1;
}
