// Wall and CPU time of reading a 5000-picture directory and of downloading
// 100 pictures (Copy Sel.), for both models, on a simulated unit without
// latency. Prints figures only; nothing is asserted.
//   usage: bench_pictures [PICTURES] [DOWNLOADS]
#include "bench/BenchLink.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "info/UnitInfo.h"
#include "pictures/PictureDirectory.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureFetch.h"
#include "pictures/PictureList.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// Wall time and process CPU time both start when a Clock is made, so a block measures from the
// Clock's declaration to Print.
struct Clock
{
    QElapsedTimer wall;
    std::clock_t cpu = std::clock();
    Clock() { wall.start(); }
    void Print(const char *what) const
    {
        std::printf("%-44s wall %8.3f s   cpu %8.3f s\n", what, wall.nsecsElapsed() / 1e9,
                    double(std::clock() - cpu) / CLOCKS_PER_SEC);
    }
};

// Builds a new simulated unit holding `pictures` pictures, reads its picture directory, selects
// the first `downloads` rows and times Copy Sel. on them. With animate, each download is also
// shown.
void Run(SimModel model, int pictures, int downloads, bool animate)
{
    SimOptions options;
    options.model = model;
    options.values.insert(QStringLiteral("pictures"), QString::number(pictures));
    SimBackend backend(options);
    BenchPrompt prompt(true);
    DebugLog debug;
    QTemporaryDir dir;
    UnitSession link(backend, prompt, debug, dir.path());
    OpenBenchLink(link);

    UnitInfo info(link);
    PictureList list;
    PictureDisplay display;
    PictureFetch fetch(link, info, display);
    PictureDirectory directory(link, info, list, display);
    PictureDownload download(link, info, list, display, fetch);
    fetch.AnimateDownload = animate;
    // Unit info is read before the directory and the download, which are both built on it.
    info.ReadUnitInfo();

    const char *name = model == SimModel::ZK4500s ? "zk4500s" : "qv3";
    char label[128];
    {
        Clock c;
        directory.ReadPictureDirectory();
        std::snprintf(label, sizeof label, "%s: directory of %d pictures", name, list.RowCount());
        c.Print(label);
    }
    // Selects min(downloads, rows), so a short directory limits the selection.
    for (int i = 0; i < downloads && i < list.RowCount(); ++i)
        list.SetSelected(i, true);
    qint64 bytes = 0;
    // Adds the size of each saved file, for the MB figure printed below.
    QObject::connect(&fetch, &PictureFetch::PictureSaved, [&bytes](const QString &path) { bytes += QFileInfo(path).size(); });
    {
        Clock c;
        download.CmdCopy();
        std::snprintf(label, sizeof label, "%s: Copy Sel. of %d pictures%s", name, download.SavedCount,
                      animate ? ", shown" : "");
        c.Print(label);
    }
    std::printf("%44s %.1f MB saved\n", "", bytes / 1e6);
    // What the simulated unit itself spends making those pictures.
    if (!animate) {
        const SimPictures &store = *backend.bus().unit().Module<SimPictures>();
        Clock c;
        for (int i = 0; i < downloads && i < static_cast<int>(store.pictures.size()); ++i)
            store.Bytes(store.pictures[static_cast<size_t>(i)]);
        std::snprintf(label, sizeof label, "%s: (unit making %d pictures)", name, downloads);
        c.Print(label);
    }
}

}

int main(int argc, char *argv[])
{
    // Offscreen is used only when no platform is set already.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int downloads = argc > 2 ? std::atoi(argv[2]) : 100;
    // Each model runs twice: first without animation, then with it.
    for (SimModel model : {SimModel::ZK4500s, SimModel::QV3}) {
        Run(model, pictures, downloads, false);
        Run(model, pictures, downloads, true);
    }
    return 0;
}
