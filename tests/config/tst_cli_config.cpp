/*
 * Runs the command-line program end to end against a simulated unit and checks its exit code,
 * standard output, standard error, the files it writes and the audit log. Every run gets its
 * arguments from Unit, which points it at one temporary folder and a named state file. Runs that
 * share a state name therefore see one unit whose changes last from one process to the next, while
 * different names give separate units. Exit code 0 means success, 1 a failed exchange or a refused
 * action, and 2 bad arguments with usage text. The --sim-fault options make the unit refuse, cut
 * short or garble the reply to a named command, so the failure paths can be reached.
 */
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The temporary folder lives as long as the test object, so all test functions share it, including
// its audit.log; distinct state file names are what keep their units apart.
class TestCliConfig : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // One simulated unit kept in a state file across calls.
    QStringList Unit(const QString &state, const QStringList &more = {}) const
    {
        // The extra arguments come after the common ones, so they carry both extra sim options and
        // the command itself: Unit("x.json", {"config","show"}) gives --folder <dir> --simulate
        // zk4500s --sim-state <dir>/x.json config show.
        return QStringList{"--folder", m_dir.path(), "--simulate", "zk4500s", "--sim-state", m_dir.filePath(state)} + more;
    }

private Q_SLOTS:
    void showPrintsTheFourFields()
    {
        const CliResult r = RunCli(Unit("show.json", {"--sim-firmware", "0210", "--sim-taxi", "TX 1", "config", "show"}));
        QCOMPARE(r.exitCode, 0);
        // The Config value is 45 characters: 24 for the four five-digit groups with blanks, 8 for
        // the four flags, 6 for "1 2 4 ", 4 for "0020" and 3 trailing blanks. The two texts are
        // padded with blanks to their width, while BaudRate is not padded and shows the
        // simulator's default code 0.
        QCOMPARE(r.out, QString("Config:05205 05205 00000 00205 1 0 0 0 1 2 4 0020   \n"
                                "Taxi Number:TX 1                \n"
                                "User String:                    \n"
                                "BaudRate:0\n"));
    }

    void fileRoundTripThroughTheUnit()
    {
        // One state file for the whole test, so the sends, the file transfers and show all act on
        // the same unit.
        const QString state = "trip.json";
        // Change the unit, store its configuration in a file.
        CliResult r = RunCli(Unit(state, {"send", "C:3212345 05205 00000 00205 1 0 0 0 00000 0020"}));
        QCOMPARE(r.exitCode, 0);
        // The name is given without an extension: the program appends .ZK4 and prints the path
        // with native separators, which is what the next lines expect.
        r = RunCli(Unit(state, {"config", "to-file", m_dir.filePath("saved")}));
        QCOMPARE(r.exitCode, 0);
        const QString file = m_dir.filePath("saved.ZK4");
        QCOMPARE(r.out.trimmed(), QDir::toNativeSeparators(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The exact size pins the file's fixed-width layout, so a change in padding or line ends
        // fails here.
        QCOMPARE(bytes.size(), 174);
        // The send was "C:32" followed by the configuration, so the stored value starts with the
        // digits after the prefix.
        QVERIFY(bytes.startsWith("Config:12345 05205"));

        // Another configuration on the unit, then the file written back.
        r = RunCli(Unit(state, {"send", "C:3299999 05205 00000 00205 1 0 0 0 00000 0020"}));
        r = RunCli(Unit(state, {"config", "from-file", file}));
        QCOMPARE(r.exitCode, 0);
        r = RunCli(Unit(state, {"config", "show"}));
        // Seeing 12345 rather than 99999 shows that from-file replaced the configuration sent just
        // before it.
        QVERIFY2(r.out.startsWith("Config:12345 05205 00000 00205 1 0 0 0 00000 0020   \n"), qPrintable(r.out));
        // Its audit line names the file the unit's configuration came from
        // and the baud code it was sent.
        QFile log(m_dir.filePath("audit.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log is read after show has run, so this also requires that show adds no audit line
        // after the write.
        const QString last = QString::fromUtf8(log.readAll()).trimmed().split('\n').last();
        QVERIFY2(last.contains("configuration written to unit"), qPrintable(last));
        QVERIFY2(last.contains("; from the file " + QDir::toNativeSeparators(file) + ";"), qPrintable(last));
        // Code 0 is what the file held, because it was saved from a unit still on the simulator's
        // default baud code.
        QVERIFY2(last.contains("baud code 0 sent (C:440)"), qPrintable(last));
    }

    void fromBadFileFails()
    {
        QFile f(m_dir.filePath("junk.ZK4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a configuration");
        f.close();
        const CliResult r = RunCli(Unit("bad.json", {"config", "from-file", f.fileName()}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("could not be read"));
        // A file that does not exist also fails, with any nonzero exit code.
        QVERIFY(!RunCli(Unit("bad.json", {"config", "from-file", m_dir.filePath("missing.ZK4")})).exitCode == 0);
    }

    // Files with LF line ends are read by their lines; a file the unit
    // cannot take fails with the line named and writes nothing.
    void fromFileByLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // A full 45-character value with its trailing blanks; the rows differ only in the baud
        // line or in a cut-short Config line.
        const QByteArray config = "12205 05205 00000 00205 1 0 0 0 00000 0020   ";
        // An empty "said" is contained in any error text, so this row only needs exit code 0 and
        // the written values checked in the success branch below.
        QTest::newRow("LF line ends") << QByteArray("Config:" + config + "\nTaxi Number:LF 7\nUser String:Depot\nBaudRate:2\n")
                                      << 0 << "";
        QTest::newRow("baud code 9") << QByteArray("Config:" + config + "\nTaxi Number:LF 7\nUser String:Depot\nBaudRate:9\n")
                                     << 1 << "line 4";
        QTest::newRow("Config cut short") << QByteArray("Config:12205 05205\nTaxi Number:LF 7\nUser String:Depot\nBaudRate:2\n")
                                          << 1 << "line 1";
    }
    void fromFileByLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, said);
        // Each row gets its own fresh unit from its data tag with the blanks removed, for example
        // "baud code 9" gives "linesbaudcode9.json".
        const QString state = QStringLiteral("lines%1.json").arg(QTest::currentDataTag()).remove(' ');
        // All rows reuse one file name, and opening it WriteOnly truncates it, so each row reads
        // only its own text.
        QFile f(m_dir.filePath("lines.ZK4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        CliResult r = RunCli(Unit(state, {"config", "from-file", f.fileName()}));
        QTEST(r.exitCode, "exitCode");
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        r = RunCli(Unit(state, {"config", "show"}));
        if (said.isEmpty()) {
            QVERIFY2(r.out.contains("Taxi Number:LF 7                \n"), qPrintable(r.out));
            QVERIFY2(r.out.contains("BaudRate:2\n"), qPrintable(r.out));
            QVERIFY(r.out.contains("Config:12205"));
        } else {
            // The unit keeps what it had.
            QVERIFY2(r.out.contains("BaudRate:0\n"), qPrintable(r.out));
            QVERIFY(r.out.contains("Config:05205"));
        }
    }

    // A whole configuration from a file is written even when the unit's
    // own configuration could not be read first.
    void fromFileAfterAFailedRead()
    {
        const QString state = "unread.json";
        QFile f(m_dir.filePath("whole.ZK4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // This file uses CRLF line ends and a taxi number shorter than its width, which show later
        // prints padded.
        f.write("Config:12205 05205 00000 00205 1 0 0 0 00000 0020   \r\nTaxi Number:WHOLE\r\nUser String:\r\nBaudRate:3\r\n");
        f.close();
        // The refused C:33 exchange fails with the same "could not be read" text that show reports
        // in unconfirmedExchangesFail, yet the write still goes ahead and the exit code stays 0.
        CliResult r = RunCli(Unit(state, {"--sim-fault", "refuse,C:33", "config", "from-file", f.fileName()}));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("could not be read"), qPrintable(r.err));
        r = RunCli(Unit(state, {"config", "show"}));
        QVERIFY2(r.out.startsWith("Config:12205 05205 00000 00205 1 0 0 0 00000 0020   \nTaxi Number:WHOLE "), qPrintable(r.out));
        QVERIFY2(r.out.contains("BaudRate:3\n"), qPrintable(r.out));
    }

    // A unit that does not acknowledge part of the write, or garbles the
    // read, fails the command; the garbage reaches the terminal only escaped.
    void unconfirmedExchangesFail()
    {
        // to-file both creates the unit's state and saves a file for the following from-file.
        CliResult r = RunCli(Unit("nak.json", {"config", "to-file", m_dir.filePath("nak")}));
        QCOMPARE(r.exitCode, 0);
        // A short reply to C:36, the command that carries the taxi number and user string, makes
        // the write unconfirmed.
        r = RunCli(Unit("nak.json", {"--sim-fault", "short,C:36", "config", "from-file", m_dir.filePath("nak.ZK4")}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("did not confirm the configuration (C:36"), qPrintable(r.err));
        r = RunCli(Unit("nak.json", {"--sim-fault", "garbage,C:33", "config", "show"}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("could not be read (C:33: FAIL"), qPrintable(r.err));
        // Every character of standard error must be a newline or printable ASCII from 0x20 to
        // 0x7E, so bytes garbled by the unit have to be escaped before they are printed.
        for (const QChar c : r.err)
            QVERIFY(c == QLatin1Char('\n') || (c.unicode() >= 0x20 && c.unicode() < 0x7F));
    }

    void clockSync()
    {
        const QString state = "clock.json";
        CliResult r = RunCli(Unit(state, {"clock-sync", "2011-03-05T09:07:02"}));
        QCOMPARE(r.exitCode, 0);
        // The program prints the command it sent: C:24 followed by yy mm dd hh mm ss, so
        // 2011-03-05T09:07:02 gives 110305090702.
        QCOMPARE(r.out, QString("C:24110305090702\n"));
        r = RunCli(Unit(state, {"send", "C:25"}));
        // The unit's clock runs on from the time it was given.
        QVERIFY2(r.out.startsWith("05/03/11 09:0"), qPrintable(r.out));
    }

    void eraseAsks()
    {
        // Without --yes the question goes to standard error, nothing is erased and the command
        // exits 1.
        CliResult r = RunCli(Unit("erase.json", {"erase"}));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString("Not erased\n"));
        QVERIFY(r.err.contains("Do you want to delete all Stored images?"));
        r = RunCli(Unit("erase.json", {"erase", "--yes"}));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString("Pass\n"));
        // An erase the unit does not confirm fails, also when its reply
        // is empty of data (a refusal without text).
        r = RunCli(Unit("erase.json", {"--sim-fault", "short,C:59", "erase", "--yes"}));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString("Fail\n"));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        // Each row lacks a required argument or has an unknown one, and all of them expect exit
        // code 2 with usage text.
        QTest::newRow("config alone") << QStringList{"config"};
        QTest::newRow("unknown action") << QStringList{"config", "dump"};
        QTest::newRow("to-file without name") << QStringList{"config", "to-file"};
        QTest::newRow("bad time") << QStringList{"clock-sync", "yesterday"};
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        const CliResult r = RunCli(Unit("args.json", args));
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("usage:"));
    }

    void noUnit()
    {
        // No state file is needed because --sim-absent means no unit answers at all.
        const CliResult r = RunCli({"--folder", m_dir.path(), "--simulate", "zk4500s", "--sim-absent", "config", "show"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
    }
};

QTEST_MAIN(TestCliConfig)
#include "tst_cli_config.moc"
