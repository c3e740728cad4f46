/*
 * Runs vimbrola-cli against several simulated units and checks how one unit gets chosen. Most
 * tests start the program through RunCli with arguments from Base. Base points --folder at the
 * object's one temporary directory m_dir and passes --simulate with a comma-separated model list,
 * one unit per entry. The tests that must see which unit was asked what build a CliContext in this
 * process through Connect, then read each SimUnit's received traffic through Sim. Each `_data`
 * function feeds the test of the same name without the suffix.
 */
#include "cli/CliContext.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimUnit.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Several units on one workstation, as vimbrola-cli sees them.
class TestCliUnits : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Tests append further options and the command to this list. With "zk4500s,qv3,zk4500s" the
    // units sit at places 1-1, 1-2 and 1-3, in the order of the list.
    QStringList Base(const QString &models) const { return {"--folder", m_dir.path(), "--simulate", models}; }

    // A context as vimbrola-cli's main makes it, connected in this process so
    // the test can see which simulated unit was asked anything.
    static bool Connect(CliContext &c, QStringList args, QString *error)
    {
        // Global options must be parsed before connecting; a parse failure leaves its text in
        // error and no connection is tried.
        if (!c.ParseGlobal(args, error))
            return false;
        return c.Connect(error);
    }
    // The cast is only sound for a context connected with --simulate, which every caller gets from
    // Base.
    static SimBackend &Sim(CliContext &c) { return *static_cast<SimBackend *>(c.backend()); }

private Q_SLOTS:
    // What --unit takes for a place on the bus; anything else is a serial number.
    void placeOrSerial_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("place");
        // A place is a bus number, a dash, and a port chain; each hub adds a dotted port, as in
        // 3-1.4.2.
        QTest::newRow("bus and port") << "1-2" << true;
        QTest::newRow("behind a hub") << "3-1.4.2" << true;
        QTest::newRow("serial number") << "35012345" << false;
        QTest::newRow("serial with a dash") << "3501-2345x" << false;
        // Each row below has a dash or digits but breaks the pattern: an empty port, a dangling
        // dot, or a path prefix. It is then taken as a serial number.
        QTest::newRow("no port") << "1-" << false;
        QTest::newRow("trailing dot") << "1-2." << false;
        QTest::newRow("path") << "../1-2" << false;
    }
    void placeOrSerial()
    {
        QFETCH(QString, text);
        QFETCH(bool, place);
        QCOMPARE(AttachedUnit::IsPlace(text), place);
    }

    void unitsListsEveryUnit()
    {
        // --sim-serial gives one serial per unit in list order, and "none" leaves that unit
        // without one. Each output line is place, model, serial and firmware, separated by tabs.
        const CliResult r = RunCli(Base("zk4500s,qv3,zk4500s") << "--sim-serial" << "35012345,36001234,none" << "units");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(r.out, QString("1-1\tZK4500s\t35012345\t0220\n"
                                "1-2\tQV3\t36001234\t0301\n"
                                "1-3\tZK4500s\tnone\t0220\n"));
    }

    void unitsAsJson()
    {
        const CliResult r = RunCli(Base("zk4500s,qv3") << "units" << "--json");
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        QJsonParseError error;
        const QJsonObject document = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Wrapped like every other document.
        QCOMPARE(document.value("ok").toBool(), true);
        const QJsonArray units = document.value("units").toArray();
        QCOMPARE(units.size(), 2);
        const QJsonObject second = units.at(1).toObject();
        QCOMPARE(second.value("place").toString(), QString("1-2"));
        QCOMPARE(second.value("model").toString(), QString("QV3"));
        // A QV3 reports mode 2, the same number the probe tests expect for that model.
        QCOMPARE(second.value("mode").toInt(), 2);
        // Counted up from the first unit's number.
        QCOMPARE(second.value("serial").toString(), QString("35012346"));
        QCOMPARE(second.value("firmware").toString(), QString("0301"));
        QCOMPARE(second.value("state").toString(), QString("ready"));
    }

    // A command that needs a unit never picks one of several by itself.
    void severalUnitsWithoutChoiceRefused_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("send") << QStringList{"send", "C:22"};
        QTest::newRow("download") << QStringList{"download"};
        QTest::newRow("probe") << QStringList{"probe"};
    }
    void severalUnitsWithoutChoiceRefused()
    {
        QFETCH(QStringList, command);
        // Without --unit, each of these commands must stop before touching any unit.
        const CliResult r = RunCli(Base("zk4500s,qv3,zk4500s") + command);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QString());
        // The refusal lists every place, indented by two blanks and followed by two, so the user
        // can pick one.
        for (const char *place : {"1-1", "1-2", "1-3"})
            QVERIFY2(r.err.contains(QString("  %1  ").arg(place)), qPrintable(r.err));
        QVERIFY2(r.err.contains("--unit"), qPrintable(r.err));
        // No SNo folder under m_dir shows that the download never started.
        QVERIFY(QDir(m_dir.path()).entryList({"SNo*"}, QDir::Dirs).isEmpty());
    }

    void unitChosen_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("reply");
        // Place 1-2 is the second unit, whose serial is the first unit's 35012345 plus one.
        QTest::newRow("by place") << "1-2" << "35012346\n";
        // Serial 35012347 belongs to the third unit at 1-3.
        QTest::newRow("by serial") << "35012347" << "35012347\n";
        // An empty place does not fail at selection; the command itself answers "No USB".
        QTest::newRow("place with no unit") << "1-7" << "No USB\n";
    }
    void unitChosen()
    {
        QFETCH(QString, unit);
        QFETCH(QString, reply);
        const CliResult r = RunCli(Base("zk4500s,qv3,zk4500s") << "--unit" << unit << "send" << "C:22");
        QVERIFY(r.finished);
        QCOMPARE(r.out, reply);
    }

    void unknownSerialRefused()
    {
        const CliResult r = RunCli(Base("zk4500s,qv3") << "--unit" << "99999999" << "send" << "C:22");
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // The error names the unknown serial and the places that do exist, here including 1-2.
        QVERIFY2(r.err.contains("99999999") && r.err.contains("1-2"), qPrintable(r.err));
    }

    // --unit BUS-PORT opens that unit and no other: the others hear nothing.
    void placeNeverTouchesOthers()
    {
        CliContext c;
        QString error;
        QVERIFY2(Connect(c, Base("zk4500s,qv3,zk4500s") << "--unit" << "1-3", &error), qPrintable(error));
        // 35012347 is the third unit's serial, so the command really reached 1-3.
        QCOMPARE(c.session().Command("C:22").text, QString("35012347"));
        QCOMPARE(c.session().facts().place, QString("1-3"));
        // busNumber indexes follow the place order, so 0 and 1 are units 1-1 and 1-2; they must
        // not have received even a serial query.
        QVERIFY(Sim(c).busNumber(0).unit().Received().empty());
        QVERIFY(Sim(c).busNumber(1).unit().Received().empty());
    }

    // By serial number: units are asked one at a time and only for their
    // number; the work goes to the one that has it.
    void serialAsksOnlyForTheNumber()
    {
        CliContext c;
        QString error;
        QVERIFY2(Connect(c, Base("zk4500s,qv3,zk4500s") << "--unit" << "35012346", &error), qPrintable(error));
        QCOMPARE(c.session().facts().place, QString("1-2"));
        c.session().Command("C:21");
        // The search goes in place order. 1-1 was asked C:22 only, and 1-2 answered with the
        // wanted number, so the search stopped there.
        QCOMPARE(Sim(c).busNumber(0).unit().ReceivedCommands(), QStringList({"C:22"}));
        // Because the match was found at 1-2, unit 1-3 was never asked anything.
        QVERIFY(Sim(c).busNumber(2).unit().Received().empty());
        // The work command C:21 is the last thing the matched unit heard.
        QVERIFY(Sim(c).busNumber(1).unit().ReceivedCommands().endsWith("C:21"));
    }

    // Pictures and audit lines carry the chosen unit's serial number only.
    void downloadFromTheChosenUnit()
    {
        QTemporaryDir dir;
        // Both units hold three simulated pictures each, but only the one at 1-2 may be read.
        const CliResult r = RunCli({"--folder", dir.path(), "--simulate", "zk4500s,zk4500s", "--sim-pictures", "3",
                                    "--unit", "1-2", "download"});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
        const QStringList paths = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(paths.size(), 3);
        for (const QString &path : paths)
            QVERIFY2(path.startsWith(dir.path() + "/SNo35012346/35012346 "), qPrintable(path));
        QCOMPARE(QDir(dir.path()).entryList({"SNo*"}, QDir::Dirs), QStringList({"SNo35012346"}));
        QFile log(dir.filePath("audit.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (const QString &line : lines)
            QCOMPARE(line.split('\t').value(3), QString("35012346"));
    }

    // Two units without a serial number would share "SNoFAIL _60" and
    // overwrite each other's pictures of equal numbers: each gets its own
    // folder, named after its bus place.
    void unitsWithoutSerialKeepApart()
    {
        QTemporaryDir dir;
        const QStringList base{"--folder", dir.path(), "--simulate", "zk4500s,zk4500s", "--sim-serial", "none,none",
                               "--sim-pictures", "2"};
        QStringList saved;
        for (const QString &place : {QString("1-1"), QString("1-2")}) {
            // Both runs share one folder, so any overlap between the two units' files would show
            // up in the later checks.
            const CliResult r = RunCli(base + QStringList{"--unit", place, "download"});
            QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.err));
            const QStringList paths = r.out.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(paths.size(), 2);
            for (const QString &path : paths)
                QVERIFY2(path.startsWith(dir.path() + "/SNoFAIL _60@" + place + "/FAIL _60 "), qPrintable(path));
            saved += paths;
        }
        // Both folders keep their own pictures.
        for (const QString &path : saved)
            QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QDir(dir.path()).entryList({"SNo*"}, QDir::Dirs),
                 QStringList({"SNoFAIL _60@1-1", "SNoFAIL _60@1-2"}));
    }
};

QTEST_MAIN(TestCliUnits)
#include "tst_cli_units.moc"
