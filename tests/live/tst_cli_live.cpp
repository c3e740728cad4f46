/*
 * Runs the program's command line with the live command against simulated units through RunCli,
 * all in one temporary folder kept for the test object's whole life. A successful run exits 0,
 * prints a one-line summary on standard output and writes the saved pictures. Units that send no
 * pictures make it exit 1 with a reason on standard error. Bad arguments make it exit 2. Each call
 * builds its arguments from Base, which names the folder and the simulated model.
 */
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestCliLive : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Every run starts with the shared folder and the simulated model, so all runs of this object
    // write into the same temporary directory.
    QStringList Base(const QString &model) const { return {"--folder", m_dir.path(), "--simulate", model}; }

private Q_SLOTS:
    void savesEachDrawnPictureAndTheHistogram()
    {
        const QString out = m_dir.filePath("pictures");
        // Four frames are asked for and saved under the pictures subfolder.
        const CliResult r = RunCli(Base("zk4500s") << "live" << "--frames" << "4" << "--save" << out);
        QCOMPARE(r.exitCode, 0);
        // The summary must be the whole output: a single line ending in a newline, giving the
        // count and two decimal figures.
        QVERIFY2(QRegularExpression("^4 pictures drawn in [0-9.]+ s: [0-9.]+ pictures per second\n$").match(r.out).hasMatch(),
                 qPrintable(r.out));
        const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
        // Sorted by name: the histogram, then one file per frame, numbered from 1 with four
        // digits.
        QCOMPARE(files, QStringList({"histogram.png", "live_0001.png", "live_0002.png", "live_0003.png", "live_0004.png"}));
        const QImage first(QDir(out).filePath("live_0001.png"));
        QCOMPARE(first.size(), QSize(352, 272));
        // Pixels come in equal pairs.
        for (int x = 0; x < 352; x += 2)
            QCOMPARE(first.pixel(x, 100), first.pixel(x + 1, 100));
        // The first and fourth pictures must differ, so the frames are not one image repeated.
        QVERIFY(QImage(QDir(out).filePath("live_0004.png")) != first);
        QCOMPARE(QImage(QDir(out).filePath("histogram.png")).size(), QSize(256, 101));
    }

    void unitsThatSendNoPicturesFail_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("qv3") << (Base("qv3") << "live" << "--frames" << "2") << "no picture pipe";
        QTest::newRow("silent") << (Base("zk4500s") << "--sim-live-silent" << "live" << "--frames" << "2" << "--wait" << "300")
                                << "No live picture came";
        // Without a unit, or with one in its boot loader, live does not start.
        QTest::newRow("no unit, why") << (Base("zk4500s") << "--sim-absent" << "live") << "No unit found on USB";
        QTest::newRow("boot loader") << (Base("zk4500s-boot") << "live") << "waits in its boot loader";
    }
    void unitsThatSendNoPicturesFail()
    {
        QFETCH(QStringList, args);
        // Runs get a 20 s limit; finished shows that the run ended within it.
        const CliResult r = RunCli(args, 20000);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        // Runs with no unit, or with a unit in its boot loader, never start the loop and print
        // nothing. The others print a zero count before failing.
        const bool started = !args.contains("--sim-absent") && !args.contains("zk4500s-boot");
        QVERIFY2(started ? r.out.startsWith("0 pictures drawn") : r.out.isEmpty(), qPrintable(r.out));
        QFETCH(QString, message);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("zero frames") << QStringList{"--frames", "0"};
        QTest::newRow("frames not a number") << QStringList{"--frames", "many"};
        QTest::newRow("missing value") << QStringList{"--save"};
        QTest::newRow("unknown option") << QStringList{"--colour", "red"};
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunCli(Base("zk4500s") << "live" << args);
        // Each malformed or unknown option after live must exit 2; the output is not checked.
        QCOMPARE(r.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestCliLive)
#include "tst_cli_live.moc"
