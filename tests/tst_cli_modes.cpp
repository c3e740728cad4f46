#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Every command in every state a workstation meets (each unit model running
// its firmware or waiting in its boot loader, no unit, two units): the exit
// code, what goes to standard output and standard error, and with --json
// exactly one document that agrees with the exit code.
class TestCliModes : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The unit options of a mode; "two" attaches a ZK4500s and a QV3 and
    // names neither.
    static QStringList ModeArgs(const QString &mode)
    {
        if (mode == QLatin1String("none"))
            return {"--simulate", "zk4500s", "--sim-absent"};
        if (mode == QLatin1String("two"))
            return {"--simulate", "zk4500s,qv3"};
        return {"--simulate", mode};
    }

    QString Folder(const QString &mode) const
    {
        const QString folder = m_dir.filePath(mode);
        QDir().mkpath(folder);
        return folder;
    }

    // stdout holds one JSON object and nothing else.
    static bool OneDocument(const QString &out, QJsonObject *document)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return false;
        *document = doc.object();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A picture folder with an empty record: verify needs no unit.
        QDir().mkpath(m_dir.filePath("pictures"));
        QFile sums(m_dir.filePath("pictures/SHA256SUMS"));
        QVERIFY(sums.open(QIODevice::WriteOnly));
    }

    void commandInEveryMode_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("hasJson");
        // Exit codes for zk4500s, qv3, zk4500s-boot, qv3-boot, none, two.
        QTest::addColumn<QList<int>>("codes");
        // What standard error says when the command fails in a boot loader.
        QTest::addColumn<QString>("bootReason");

        const QString waits = "the unit waits in its boot loader";
        QTest::newRow("probe") << QStringList{"probe"} << true << QList<int>{0, 0, 0, 0, 1, 2} << QString();
        QTest::newRow("info") << QStringList{"info"} << true << QList<int>{0, 0, 1, 0, 1, 2} << waits;
        QTest::newRow("list") << QStringList{"list"} << true << QList<int>{0, 0, 1, 1, 1, 2} << waits;
        QTest::newRow("download") << QStringList{"download", "--select", "prot"} << true << QList<int>{0, 0, 1, 1, 1, 2}
                                  << waits;
        QTest::newRow("config show") << QStringList{"config", "show"} << true << QList<int>{0, 0, 1, 1, 1, 2} << waits;
        QTest::newRow("clock-sync") << QStringList{"clock-sync"} << false << QList<int>{0, 0, 1, 1, 1, 2} << waits;
        QTest::newRow("erase") << QStringList{"erase", "--yes"} << false << QList<int>{0, 0, 1, 1, 1, 2} << waits;
        QTest::newRow("test all") << QStringList{"test", "all"} << false << QList<int>{0, 0, 1, 1, 1, 2} << waits;
        QTest::newRow("test RTC") << QStringList{"test", "RTC"} << false << QList<int>{0, 0, 1, 1, 1, 2} << waits;
        QTest::newRow("commission") << QStringList{"commission", "--serial", "31000001", "--firmware", "x.bin", "--config", "x.ZK4"}
                                    << false << QList<int>{1, 1, 1, 1, 1, 2} << waits;
        // A QV3 has no picture pipe: no live pictures.
        QTest::newRow("live") << QStringList{"live", "--frames", "1"} << false << QList<int>{0, 1, 1, 1, 1, 2} << waits;
        QTest::newRow("send") << QStringList{"send", "C:22"} << false << QList<int>{0, 0, 1, 0, 1, 2} << waits;
        QTest::newRow("firmware list") << QStringList{"firmware", "list"} << true << QList<int>{0, 0, 0, 0, 0, 2} << QString();
        QTest::newRow("firmware load") << QStringList{"firmware", "load", "ZK4500_2_10.bin"} << false
                                       << QList<int>{1, 1, 1, 1, 1, 2} << waits;
        QTest::newRow("units") << QStringList{"units"} << true << QList<int>{0, 0, 0, 0, 0, 0} << QString();
        // A folder no audit log belongs to is checked, but not verified.
        QTest::newRow("verify folder") << QStringList{"verify", "PICTURES"} << true << QList<int>{1, 1, 1, 1, 1, 1}
                                       << QString();
    }
    void commandInEveryMode()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, hasJson);
        QFETCH(QList<int>, codes);
        QFETCH(QString, bootReason);
        command.replaceInStrings("PICTURES", m_dir.filePath("pictures"));
        const QStringList modes{"zk4500s", "qv3", "zk4500s-boot", "qv3-boot", "none", "two"};
        for (int i = 0; i < modes.size(); ++i) {
            const QString &mode = modes.at(i);
            const QStringList base = QStringList{"--folder", Folder(mode)} + ModeArgs(mode);
            const CliResult r = RunCli(base + command);
            const QString where = QStringLiteral("%1 in mode %2: exit %3\nout: %4\nerr: %5")
                                      .arg(command.join(' '), mode)
                                      .arg(r.exitCode)
                                      .arg(r.out, r.err);
            QVERIFY2(r.finished, qPrintable(where));
            QVERIFY2(r.exitCode == codes.at(i), qPrintable(where));
            // A failure always says why, on standard error.
            if (r.exitCode != 0)
                QVERIFY2(r.err.contains("vimbrola-cli: ") || r.err.contains("FAIL"), qPrintable(where));
            // The boot loaders are named as such, never as a missing unit.
            if (mode.endsWith("-boot") && r.exitCode == 1 && !bootReason.isEmpty()) {
                QVERIFY2(r.err.contains(bootReason), qPrintable(where));
                QVERIFY2(!r.out.contains("No USB") && !r.err.contains("No USB"), qPrintable(where));
                QVERIFY2(!r.out.contains("PASS"), qPrintable(where));
            }
            // Two units and no --unit: the units are listed, nothing is done.
            if (mode == "two" && r.exitCode == 2) {
                QVERIFY2(r.err.contains("--unit") && r.err.contains("1-2"), qPrintable(where));
                QVERIFY2(r.out.isEmpty(), qPrintable(where));
            }
            if (!hasJson)
                continue;
            const CliResult j = RunCli(base + command << "--json");
            const QString jwhere = QStringLiteral("%1 --json in mode %2: exit %3\nout: %4\nerr: %5")
                                       .arg(command.join(' '), mode)
                                       .arg(j.exitCode)
                                       .arg(j.out, j.err);
            QVERIFY2(j.exitCode == codes.at(i), qPrintable(jwhere));
            QJsonObject document;
            QVERIFY2(OneDocument(j.out, &document), qPrintable(jwhere));
            QVERIFY2(document.value("ok").isBool(), qPrintable(jwhere));
            QVERIFY2(document.value("ok").toBool() == (j.exitCode == 0), qPrintable(jwhere));
            if (j.exitCode != 0)
                QVERIFY2(!document.value("error").toString().isEmpty(), qPrintable(jwhere));
        }
    }

    // Nothing is done to a unit that cannot take it, and so nothing is
    // logged: the audit log stays as it was.
    void nothingLoggedForWhatDidNotHappen_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("no unit") << "none";
        QTest::newRow("zk4500s boot loader") << "zk4500s-boot";
        QTest::newRow("qv3 boot loader") << "qv3-boot";
    }
    void nothingLoggedForWhatDidNotHappen()
    {
        QFETCH(QString, mode);
        QTemporaryDir folder;
        for (const QStringList &command : {QStringList{"test", "all"}, QStringList{"clock-sync"}, QStringList{"erase", "--yes"}}) {
            const CliResult r = RunCli(QStringList{"--folder", folder.path()} + ModeArgs(mode) + command);
            QCOMPARE(r.exitCode, 1);
        }
        QFile log(folder.filePath("audit.log"));
        QVERIFY2(!log.exists() || (log.open(QIODevice::ReadOnly) && log.readAll().isEmpty()),
                 qPrintable(log.exists() ? QString::fromUtf8(log.readAll()) : QString()));
    }

    // A change made to a unit that could not be written to the audit log is
    // no success.
    void changeThatCannotBeLoggedFails_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("clock-sync") << QStringList{"clock-sync"};
        QTest::newRow("erase") << QStringList{"erase", "--yes"};
        QTest::newRow("download") << QStringList{"download", "--select", "prot"};
    }
    void changeThatCannotBeLoggedFails()
    {
        QFETCH(QStringList, command);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("audit.log"));
        const CliResult r = RunCli(QStringList{"--folder", folder.path(), "--simulate", "zk4500s"} + command);
        QVERIFY2(r.exitCode == 1, qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains("audit"), qPrintable(r.err));
        const CliResult j = RunCli(QStringList{"--folder", folder.path(), "--simulate", "zk4500s", "--json"} + command);
        if (command.first() == "download") {
            QJsonObject document;
            QVERIFY2(OneDocument(j.out, &document), qPrintable(j.out));
            QCOMPARE(document.value("ok").toBool(), false);
        }
    }

    // send: the reply on standard output, and why it is a failure on
    // standard error; a unit that never answered is told apart from one
    // whose reply was cut short.
    void sendTellsWhyItFailed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no reply") << "no-reply,C:22" << "timed out";
        QTest::newRow("short reply") << "short,C:22" << "cut short";
    }
    void sendTellsWhyItFailed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        const CliResult r = RunCli({"--folder", Folder("send"), "--simulate", "qv3", "--sim-fault", fault,
                                    "--reply-timeout", "300", "send", "C:22"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.startsWith("FAIL"), qPrintable(r.out));
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        const QString other = reason == "timed out" ? "cut short" : "timed out";
        QVERIFY2(!r.err.contains(other), qPrintable(r.err));
    }
    // With --json, a failure found before the command starts still gives
    // exactly one document, and the exit code of the failure.
    void earlyFailuresGiveOneDocument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::newRow("several units, no --unit") << QStringList{"--simulate", "zk4500s,qv3", "info", "--json"} << 2
                                                  << "--unit";
        QTest::newRow("unknown --unit serial") << QStringList{"--simulate", "zk4500s,qv3", "--unit", "99999999", "info", "--json"}
                                               << 1 << "99999999";
        QTest::newRow("program folder is a file") << QStringList{"--folder", "FILE", "--simulate", "zk4500s", "info", "--json"}
                                                  << 1 << "FILE";
        QTest::newRow("program folder below a file") << QStringList{"--folder", "FILE/sub", "--simulate", "zk4500s", "units", "--json"}
                                                     << 1 << "FILE";
        QTest::newRow("unknown command") << QStringList{"--json", "frobnicate"} << 2 << "frobnicate";
        QTest::newRow("unknown option") << QStringList{"--simulate", "zk4500s", "info", "--json", "--bogus"} << 2 << "--bogus";
        QTest::newRow("argument too many") << QStringList{"--simulate", "zk4500s", "info", "extra", "--json"} << 2 << "extra";
        QTest::newRow("--json on a command without it") << QStringList{"--simulate", "zk4500s", "erase", "--json"} << 2
                                                        << "--json";
        QTest::newRow("bad --simulate") << QStringList{"--simulate", "zk9", "probe", "--json"} << 2 << "--simulate";
        QTest::newRow("--unit without a value") << QStringList{"--simulate", "zk4500s", "probe", "--unit", "--json"} << 2
                                                << "--unit";
        QTest::newRow("verify of a missing folder") << QStringList{"verify", "/nonexistent/pictures", "--json"} << 1
                                                    << "does not exist";
    }
    void earlyFailuresGiveOneDocument()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, error);
        const QString file = m_dir.filePath("plain-file");
        QFile(file).open(QIODevice::WriteOnly);
        args.replaceInStrings("FILE", file);
        if (!args.contains("--folder"))
            args = QStringList{"--folder", Folder("early")} + args;
        const CliResult r = RunCli(args);
        const QString where = QStringLiteral("exit %1\nout: %2\nerr: %3").arg(r.exitCode).arg(r.out, r.err);
        QVERIFY2(r.exitCode == code, qPrintable(where));
        QJsonObject document;
        QVERIFY2(OneDocument(r.out, &document), qPrintable(where));
        QCOMPARE(document.value("ok").toBool(true), false);
        QVERIFY2(document.value("error").toString().contains(error.replace("FILE", file)), qPrintable(where));
        // The reason is on standard error too, for a person reading it.
        QVERIFY2(r.err.contains(error), qPrintable(where));
    }

    // Options come in any order, before or after the other arguments, and
    // an unknown one is named.
    void optionsInAnyOrder()
    {
        const QString folder = Folder("order");
        const QStringList base{"--folder", folder, "--simulate", "zk4500s"};
        // One logged action gives the log a chain to check.
        QCOMPARE(RunCli(base + QStringList{"clock-sync"}).exitCode, 0);
        const QString log = QDir(folder).filePath("audit.log");
        QString first;
        for (const QStringList &args : {QStringList{"verify", "--audit", "--json"}, QStringList{"verify", "--json", "--audit"},
                                        QStringList{"verify", "--audit", log, "--json"}, QStringList{"--json", "verify", "--audit"},
                                        QStringList{"verify", "--json", log, "--audit"}}) {
            const CliResult r = RunCli(QStringList{"--folder", folder} + args);
            const QString where = args.join(' ') + QStringLiteral(": exit %1\n%2%3").arg(r.exitCode).arg(r.out, r.err);
            QVERIFY2(r.exitCode == 0, qPrintable(where));
            QJsonObject document;
            QVERIFY2(OneDocument(r.out, &document), qPrintable(where));
            QVERIFY2(document.value("ok").toBool(), qPrintable(where));
            QCOMPARE(QFileInfo(document.value("file").toString()).canonicalFilePath(), QFileInfo(log).canonicalFilePath());
        }
        // The global options may follow the command too.
        CliResult r = RunCli({"probe", "--folder", folder, "--json", "--simulate", "qv3"});
        QVERIFY2(r.exitCode == 0 && r.out.contains("\"mode\": 2"), qPrintable(r.out + r.err));
        r = RunCli(base + QStringList{"download", "--json", "--select", "prot", "--skip-existing"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        r = RunCli(base + QStringList{"download", "--select", "--json"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("--select needs a value"), qPrintable(r.err));
    }

    // What a person typing at a terminal meets: unknown commands and options
    // exit 2 and are named; help for an unknown command is no help.
    void badCommandLinesAreNamed_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown command with --help") << QStringList{"frob", "--help"} << "unknown command frob";
        QTest::newRow("unknown option before the command") << QStringList{"--frob", "probe"} << "unknown option --frob";
        QTest::newRow("unknown option of a command") << QStringList{"probe", "--frob"} << "unknown option --frob for probe";
        QTest::newRow("surplus argument") << QStringList{"probe", "now"} << "now";
        QTest::newRow("missing argument") << QStringList{"send"} << "send lacks an argument";
        QTest::newRow("missing value") << QStringList{"test", "--report"} << "--report";
        QTest::newRow("bad arguments named") << QStringList{"config", "frob"} << "bad arguments for config: frob";
    }
    void badCommandLinesAreNamed()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        const CliResult r = RunCli(QStringList{"--folder", Folder("bad"), "--simulate", "zk4500s"} + args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(named), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    }

    // File arguments: a folder where a file is wanted is refused, and a
    // configuration file name is said as written.
    void folderGivenForAFile_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("config to-file") << QStringList{"config", "to-file", "DIR"};
        QTest::newRow("config from-file") << QStringList{"config", "from-file", "DIR"};
        QTest::newRow("firmware load") << QStringList{"firmware", "load", "DIR"};
    }
    void folderGivenForAFile()
    {
        QFETCH(QStringList, command);
        const QString folder = Folder("files");
        const QString dir = QDir(folder).filePath("adir");
        QDir().mkpath(dir);
        command.replaceInStrings("DIR", dir);
        const CliResult r = RunCli(QStringList{"--folder", folder, "--simulate", "zk4500s"} + command);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("is a folder"), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir + ".ZK4"));
    }
    void configNameAsWritten()
    {
        const QString folder = Folder("written");
        const CliResult r = RunCli({"--folder", folder, "--simulate", "zk4500s", "config", "to-file", "out.txt"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString written = r.out.trimmed();
        QVERIFY2(QFile::exists(written), qPrintable(written));
        QVERIFY2(r.err.contains("written as " + written), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestCliModes)
#include "tst_cli_modes.moc"
