// CPU time the program spends per exchange with the unit, measured against
// a simulated unit that answers at once, so that only the program's own
// work (and the simulator's) is counted:
//  - a command and its reply, echoed quietly;
//  - a QV3 picture block ("C:54#"), as a picture download asks them;
//  - a command echoed into a full debug text, with the debug window open
//    and closed.
// Prints figures only; nothing is asserted.
//   usage: bench_session [COMMANDS]
#include "app/Outputwindow.h"
#include "bench/BenchLink.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "info/UnitInfo.h"
#include "pictures/PictureDirectory.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureList.h"
#include "pictures/PictureFetch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

struct Clock
{
    QElapsedTimer wall;
    std::clock_t cpu = std::clock();
    Clock() { wall.start(); }
    void Print(const char *what, int count) const
    {
        const double cpuUs = double(std::clock() - cpu) / CLOCKS_PER_SEC * 1e6 / qMax(1, count);
        const double wallUs = wall.nsecsElapsed() / 1e3 / qMax(1, count);
        std::printf("%-52s %7d x   cpu %9.1f us   wall %9.1f us\n", what, count, cpuUs, wallUs);
    }
};

struct Rig
{
    explicit Rig(SimModel model, int pictures = 0)
        : backend([&] {
            SimOptions o;
            o.model = model;
            o.values.insert(QStringLiteral("pictures"), QString::number(pictures));
            return o;
        }())
        , prompt(true)
        , session(backend, prompt, debug, dir.path())
    {
        OpenBenchLink(session);
        session.setQv3PauseMs(0);
    }
    SimBackend backend;
    BenchPrompt prompt;
    DebugLog debug;
    QTemporaryDir dir;
    UnitSession session;
};

void Commands(int count)
{
    Rig r(SimModel::ZK4500s);
    Clock c;
    r.session.Run(QStringLiteral("Bench"), [&] {
        for (int i = 0; i < count; ++i)
            r.session.QuietCommand(QStringLiteral("C:21"));
    });
    c.Print("command exchange (ZK4500s, quiet)", count);
}

void Qv3Blocks(int pictures)
{
    Rig r(SimModel::QV3, pictures);
    UnitInfo info(r.session);
    PictureDisplay display;
    PictureFetch fetch(r.session, info, display);
    PictureList list;
    PictureDirectory directory(r.session, info, list, display);
    fetch.AnimateDownload = false;
    SimPictures *store = r.backend.bus().unit().Module<SimPictures>();
    for (SimPictures::Picture &p : store->pictures)
        p.size = 60000;
    info.ReadUnitInfo();
    directory.ReadPictureDirectory();
    SimUnit &unit = r.backend.bus().unit();
    unit.ClearReceived();
    Clock c;
    int blocks = 0;
    r.session.Run(QStringLiteral("Bench"), [&] {
        for (int row = 0; row < list.RowCount(); ++row) {
            fetch.Fetch(list.Entry(row).PictureRequest());
            blocks += static_cast<int>(unit.ReceivedCommands().count(QStringLiteral("C:54#")));
            unit.ClearReceived();
        }
    });
    c.Print("QV3 picture block (C:54#), 60 kB pictures", blocks);
}

void Echoes(int count, bool windowOpen, bool full)
{
    Rig r(SimModel::ZK4500s);
    Outputwindow window(r.debug);
    if (windowOpen)
        window.show();
    // A debug text near its limit, as after a long session.
    const QString line = QStringLiteral("C:21 0220 and some more text of an earlier exchange\r\n");
    while (full && r.debug.size() + line.size() < DebugLog::Limit - 200)
        r.debug.append(line);
    QCoreApplication::processEvents();
    Clock c;
    r.session.Run(QStringLiteral("Bench"), [&] {
        for (int i = 0; i < count; ++i)
            r.session.Command(QStringLiteral("C:21"));
    });
    QCoreApplication::processEvents();
    char label[96];
    std::snprintf(label, sizeof label, "echoed command, %s debug text, window %s", full ? "full" : "empty",
                  windowOpen ? "open" : "closed");
    c.Print(label, count);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    Commands(count);
    Qv3Blocks(qMax(1, count / 200));
    for (bool full : {false, true})
        for (bool open : {false, true})
            Echoes(count, open, full);
    return 0;
}
