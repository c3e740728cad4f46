/*
 * Runs the command-line tool through RunCli against a simulated unit in a temporary folder and
 * checks what it prints: the info readout, the picture list with its two summary lines, the files
 * a download selection saves, and the exit code for a bad selection. The expected values come from
 * a SimUnit built here with the same simulator options and seed, so the pictures it holds can be
 * compared row by row with the tool's output.
 */
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "tests/support/CliRunner.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// vimbrola-cli info, list and download against the simulated unit.
class TestCliPictures : public QObject
{
    Q_OBJECT

private:
    // One folder serves every test function, so each run's files land under the same path.
    QTemporaryDir m_dir;

    CliResult Run(const QString &model, const QStringList &simArgs, const QStringList &command)
    {
        // Every run gets the folder and simulated model first, then the simulator options, then
        // the command itself.
        return RunCli(QStringList{"--folder", m_dir.path(), "--simulate", model} + simArgs + command);
    }

private Q_SLOTS:
    void info()
    {
        const CliResult r = Run("qv3", {"--sim-serial", "36001234"}, {"info"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 11);
        QVERIFY(lines.contains("Serial No.: 36001234"));
        QVERIFY(lines.contains("PCB Version: 36"));
        QVERIFY(lines.contains("ADC Version: ----N-A-"));
        QVERIFY(lines.contains("Firmware Flash ID: ------------N-A-"));
    }

    void list_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("zk") << "zk4500s";
        QTest::newRow("qv3") << "qv3";
    }
    void list()
    {
        QFETCH(QString, model);
        const QStringList sim{"--sim-pictures", "70", "--sim-seed", "7"};
        const CliResult r = Run(model, sim, {"list"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        // 70 picture rows plus the two summary lines.
        QCOMPARE(lines.size(), 72);
        // A second unit made from the same model, count and seed gives the pictures the tool
        // listed.
        SimOptions o = MakeSimOptions(model == "qv3" ? SimModel::QV3 : SimModel::ZK4500s, sim);
        SimUnit unit(o);
        const auto &pictures = unit.Module<SimPictures>()->pictures;
        int prot = 0;
        for (int i = 0; i < 70; ++i) {
            const QStringList fields = lines[i].split('\t');
            QCOMPARE(fields.size(), 4);
            QCOMPARE(fields[0].toInt(), pictures[static_cast<size_t>(i)].fileNumber);
            QCOMPARE(fields[1], pictures[static_cast<size_t>(i)].taken.toString("yyyyMMdd"));
            QCOMPARE(fields[3], QString::number(pictures[static_cast<size_t>(i)].trigger));
            // Trigger code 2 counts as protected, which is the number the last summary line must
            // show.
            prot += pictures[static_cast<size_t>(i)].trigger == 2;
        }
        QCOMPARE(lines[70], QStringLiteral("Number of Files: 70"));
        QCOMPARE(lines[71], QStringLiteral("Protected Files: %1").arg(prot));
    }

    void downloadSelection()
    {
        const QStringList sim{"--sim-pictures", "40", "--sim-seed", "3", "--sim-picture-size", "3000:80000"};
        const CliResult r = Run("zk4500s", sim, {"download", "--select", "open"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s, sim));
        const SimPictures &store = *unit.Module<SimPictures>();
        QList<const SimPictures::Picture *> wanted;
        // The "open" selection is expected to cover the pictures whose trigger code begins with 1,
        // in store order, and the printed paths must follow that same order one to one.
        for (const auto &p : store.pictures)
            if (QString::number(p.trigger).startsWith('1'))
                wanted << &p;
        const QStringList paths = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(paths.size(), wanted.size());
        for (int i = 0; i < paths.size(); ++i) {
            // Each file sits in the SNo folder of the simulator's default serial and its name
            // begins with that serial.
            QVERIFY(paths[i].startsWith(m_dir.path() + "/SNo35012345/35012345 "));
            QFile f(paths[i]);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), store.Bytes(*wanted[i]));
        }
    }

    void badSelectionIsAUsageError()
    {
        const CliResult r = Run("qv3", {}, {"download", "--select", "doors"});
        // An unknown selection word exits with 2, the usage-error code.
        QCOMPARE(r.exitCode, 2);
    }
};

QTEST_MAIN(TestCliPictures)
#include "tst_cli_pictures.moc"
