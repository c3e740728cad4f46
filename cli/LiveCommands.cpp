/*
 * Runs the live picture loop from the command line. It parses options, then hooks the LiveView's
 * PictureDrawn signal to save each picture and to stop once enough have been drawn. The time is
 * measured around StartLive, and the picture count is read afterwards, so the reported rate covers
 * the whole run.
 */
#include "cli/CliContext.h"

#include "device/UnitSession.h"
#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"

#include <QDir>
#include <QElapsedTimer>

namespace {

// Runs the live loop until N pictures are drawn, optionally saving each one
// and the last histogram, and reports the drawn pictures per second.
int Live(CliContext &c, QStringList args)
{
    int frames = 10;
    QString saveDir;
    int waitMs = -1;
    // Every option takes a value. A trailing option with no value, or an unknown option, is a
    // usage error.
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty())
            return 2;
        const QString value = args.takeFirst();
        bool ok = true;
        if (option == QLatin1String("--frames"))
            frames = value.toInt(&ok);
        else if (option == QLatin1String("--save"))
            saveDir = value;
        else if (option == QLatin1String("--wait"))
            waitMs = value.toInt(&ok);
        else
            return 2;
        // This test runs after each pair, so "--frames 0", a non-number, or "--wait 0" returns 2.
        if (!ok || frames < 1 || (option == QLatin1String("--wait") && waitMs < 1))
            return 2;
    }
    // The save folder is created before the unit is used, so a bad path fails without starting the
    // loop.
    if (!saveDir.isEmpty() && !QDir().mkpath(saveDir)) {
        c.err() << "vimbrola-cli: cannot create " << saveDir << Qt::endl;
        return 1;
    }

    VideoRegisterPanel panel(c.session());
    LiveView live(c.session(), panel);
    // Without --wait, LiveView keeps its own picture timeout.
    if (waitMs > 0)
        live.PictureTimeoutMs = waitMs;
    bool saveFailed = false;
    QObject::connect(&live, &LiveView::PictureDrawn, [&] {
        if (!saveDir.isEmpty()) {
            // The drawn count is zero-padded to four digits; for example, the seventh picture
            // becomes live_0007.png.
            const QString name = QStringLiteral("live_%1.png").arg(live.DrawnCount, 4, 10, QLatin1Char('0'));
            if (!live.Picture.save(QDir(saveDir).filePath(name), "PNG"))
                saveFailed = true;
        }
        // Stopping here ends the loop with this picture: none more is asked for.
        if (live.DrawnCount >= frames && live.LiveRunning)
            live.StopLive();
    });

    QElapsedTimer clock;
    clock.start();
    live.StartLive();
    const double seconds = clock.nsecsElapsed() / 1e9;

    // The histogram is saved only when at least one picture was drawn.
    if (!saveDir.isEmpty() && live.DrawnCount > 0
        && !live.HistogramImage.save(QDir(saveDir).filePath(QStringLiteral("histogram.png")), "PNG"))
        saveFailed = true;
    c.out() << live.DrawnCount << " pictures drawn in " << QString::number(seconds, 'f', 3) << " s: "
            << QString::number(seconds > 0 ? live.DrawnCount / seconds : 0.0, 'f', 1) << " pictures per second" << Qt::endl;
    if (saveFailed)
        c.err() << "vimbrola-cli: could not save the pictures in " << saveDir << Qt::endl;
    // Fewer pictures than asked means the loop ended on its own. LiveView's info text is preferred
    // as the reason, with the missing unit added when there is none.
    if (live.DrawnCount < frames) {
        c.err() << "vimbrola-cli: " << (live.TxtInfo1.isEmpty() ? QStringLiteral("live pictures ended early") : live.TxtInfo1)
                << Qt::endl;
        if (c.session().mode() == UnitMode::None)
            c.err() << "vimbrola-cli: " << c.NoUnitReason() << Qt::endl;
        return 1;
    }
    // A full run still exits 1 when any picture or the histogram could not be saved.
    return saveFailed ? 1 : 0;
}

}

const QList<CliCommand> &LiveCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"live", "live [--frames N] [--save DIR] [--wait MS]  draw N live pictures (default 10), save them as PNG", Live}
            .Option("frames", "N")
            .Option("save", "DIR")
            .Option("wait", "MS")
            .Needs(CliUnit::Firmware),
    };
    return commands;
}
