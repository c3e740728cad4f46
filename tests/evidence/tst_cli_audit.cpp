/*
 * Runs the command-line program through RunCli against simulated units and checks what ends up in
 * audit.log and beside it. The tests cover the serial number and clock text stamped on an erase,
 * the checks on --head-copy that must pass before anything is done, pictures kept even when the
 * taxi data cannot be read, a changed picture set aside when it is downloaded again, and empty
 * stamp fields when the unit answers garbage. Lines picks log lines by the event name in their
 * second field.
 */
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// vimbrola-cli has no Information tab: its audit lines take the serial
// number and clock from the unit at the moment of the event.
class TestCliAudit : public QObject
{
    Q_OBJECT

    static QList<QByteArray> Lines(const QString &path, const char *event)
    {
        // Keeps each line whose second tab-separated field equals event. value(1) gives an empty
        // array for a line without a tab, so blank lines never match, and a missing file gives an
        // empty list.
        QFile f(path);
        QList<QByteArray> lines;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (line.split('\t').value(1) == event)
                    lines << line;
        return lines;
    }

private Q_SLOTS:
    void eraseIsStampedWithTheUnit()
    {
        QTemporaryDir dir;
        // --yes answers the confirmation, so erase runs without input; --sim-serial fixes the
        // serial number that must appear in field 3.
        const CliResult r = RunCli({"--folder", dir.path(), "--simulate", "qv3", "--sim-serial", "36004321", "--yes", "erase"});
        QCOMPARE(r.exitCode, 0);
        QFile log(dir.filePath("audit.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QStringList fields = lines.first().split('\t');
        QVERIFY(fields.size() >= 5);
        QCOMPARE(fields.at(1), QString("unit pictures erased"));
        QCOMPARE(fields.at(3), QString("36004321"));
        // Field 4 is the unit's clock text; only its dd/dd/dd dd:dd:dd shape is checked, not its
        // value.
        QVERIFY2(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(fields.at(4)).hasMatch(),
                 qPrintable(fields.at(4)));
    }

    // --head-copy DIR keeps the head of the log after every line the
    // command writes; a DIR that cannot keep it stops the command before it
    // changes anything, with its reason (and a JSON document when asked).
    void headCopy_data()
    {
        QTest::addColumn<QString>("dir");     // under the test's folder; "" a folder made for it
        QTest::addColumn<bool>("json");
        QTest::addColumn<QString>("reason");  // empty: the copy is kept
        QTest::newRow("kept") << "" << false << "";
        // The "after" row places --head-copy after the command name to check that the option is
        // still accepted there.
        QTest::newRow("kept, option after the command") << "after" << false << "";
        QTest::newRow("missing folder") << "nothere" << false << "the folder does not exist";
        QTest::newRow("a file") << "plain" << false << "not a folder";
        QTest::newRow("read-only folder") << "locked" << false << "cannot be written";
        QTest::newRow("missing folder, --json") << "nothere" << true << "the folder does not exist";
    }
    void headCopy()
    {
        QFETCH(QString, dir);
        QFETCH(bool, json);
        QFETCH(QString, reason);
        QTemporaryDir base;
        const QString folder = base.filePath("program");
        QVERIFY(QDir().mkpath(folder));
        // The empty and "after" rows both use a new "heads" folder. The other rows use their own
        // name: "locked" is created as a folder, "plain" becomes a file, and "nothere" is never
        // created.
        const QString copies = base.filePath(dir.isEmpty() || dir == "after" ? "heads" : dir);
        if (dir.isEmpty() || dir == "after" || dir == "locked")
            QVERIFY(QDir().mkpath(copies));
        if (dir == "plain") {
            QFile f(copies);
            // Opening the path WriteOnly creates an empty file, so the path exists but is not a
            // folder.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (dir == "locked") {
            // The owner keeps read and execute rights but loses write.
            QFile::setPermissions(copies, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            // If the folder can still be written despite the missing write bit, the row would
            // prove nothing, so the test skips it.
            if (QFileInfo(copies).isWritable() && QFile(copies + "/x").open(QIODevice::WriteOnly))
                QSKIP("running as a user that writes into read-only folders");
        }
        QStringList args{"--folder", folder, "--simulate", "qv3", "--sim-serial", "36004321", "--yes"};
        if (dir != "after")
            args << "--head-copy" << copies;
        args << "clock-sync";
        if (json)
            args = QStringList{"--json"} + args.mid(0, args.size() - 1) + QStringList{"info"};
        if (dir == "after")
            args << "--head-copy" << copies;
        const CliResult r = RunCli(args);
        // Write permission is given back before listing, so the folder can be read and
        // QTemporaryDir can remove it.
        QFile::setPermissions(copies, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Only the .audit.log.head suffix of the kept copy is checked; its prefix is not.
        const QStringList heads = QDir(copies).entryList({"*.audit.log.head"}, QDir::Files);
        if (reason.isEmpty()) {
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            QCOMPARE(heads.size(), 1);
            QFile kept(QDir(copies).filePath(heads.first()));
            QFile beside(folder + "/audit.log.head");
            QVERIFY(kept.open(QIODevice::ReadOnly) && beside.open(QIODevice::ReadOnly));
            // The kept copy must equal, byte for byte, the audit.log.head written beside the log
            // in the program folder.
            QCOMPARE(kept.readAll(), beside.readAll());
            QCOMPARE(Lines(folder + "/audit.log", "unit clock synchronised").size(), 1);
            return;
        }
        QCOMPARE(r.exitCode, 1);
        // The error text must name the option and the reason given in the row.
        QVERIFY2(r.err.contains("--head-copy") && r.err.contains(reason), qPrintable(r.err));
        QVERIFY(heads.isEmpty());
        // Nothing was done to the unit, so nothing was logged.
        QVERIFY(!QFile::exists(folder + "/audit.log"));
        if (json) {
            QVERIFY2(r.out.contains("\"ok\": false") && r.out.contains(reason), qPrintable(r.out));
            // Exactly one "ok" key: the failure is reported in a single JSON document.
            QCOMPARE(r.out.count("\"ok\""), 1);
        }
    }

    // The unit does not give its taxi number and user text: the pictures
    // are saved all the same (evidence is never dropped), but the run is
    // no success, and each audit line says what was not read.
    void picturesSavedWithoutTheirData()
    {
        QTemporaryDir dir;
        const CliResult r = RunCli({"--folder", dir.path(), "--simulate", "qv3", "--sim-serial", "36004321",
                                    "--sim-pictures", "2", "--sim-fault", "refuse,C:35", "download"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("taxi number and user text"), qPrintable(r.err));
        // Pictures are saved in a folder named SNo followed by the serial number.
        QCOMPARE(QDir(dir.filePath("SNo36004321")).entryList({"*.jpg"}, QDir::Files).size(), 2);
        const QList<QByteArray> lines = Lines(dir.filePath("audit.log"), "picture downloaded");
        QCOMPARE(lines.size(), 2);
        for (const QByteArray &line : lines)
            QVERIFY2(line.split('\t').value(7).contains("taxi number and user text not read"), line.constData());
    }

    // A saved picture changed on disk is never overwritten by a new
    // download, skipping or not: it is kept aside, named, and logged.
    void changedPictureIsKeptAside_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("download again") << false;
        QTest::newRow("skip existing") << true;
    }
    void changedPictureIsKeptAside()
    {
        QFETCH(bool, skip);
        QTemporaryDir dir;
        const QStringList unit{"--folder", dir.path(), "--simulate", "qv3", "--sim-serial", "36004321", "--sim-pictures", "2"};
        // The first download must succeed and gives the two pictures that are changed below.
        QCOMPARE(RunCli(unit + QStringList{"download"}).exitCode, 0);
        const QString folder = dir.filePath("SNo36004321");
        const QStringList names = QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
        QCOMPARE(names.size(), 2);
        QFile f(folder + "/" + names.first());
        QVERIFY(f.open(QIODevice::Append));
        // Appending one byte makes the saved file differ from what the unit sends.
        f.write("x");
        f.close();
        QFile same(folder + "/" + names.first());
        QVERIFY(same.open(QIODevice::ReadOnly));
        // The changed bytes are kept so they can be compared with the copy set aside.
        const QByteArray changed = same.readAll();

        // Whether or not --skip-existing is given, the run must end with exit code 1 rather than
        // pass over the changed file.
        const CliResult r = RunCli(unit + (skip ? QStringList{"download", "--skip-existing"} : QStringList{"download"}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("kept aside"), qPrintable(r.err));
        // The copy set aside carries .modified- in its name, before .jpg.
        const QStringList aside = QDir(folder).entryList({"*.modified-*.jpg"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(folder + "/" + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), changed);
        const QList<QByteArray> logged = Lines(dir.filePath("audit.log"), "changed picture kept aside");
        QCOMPARE(logged.size(), 1);
        // The log line must name the file that was set aside.
        QVERIFY(logged.first().contains(aside.first().toUtf8()));
        // The fresh copy is as downloaded again.
        const CliResult verify = RunCli({"--folder", dir.path(), "verify", folder});
        // verify over the picture folder must report OK for the original file name.
        QVERIFY2(verify.out.contains(names.first() + ": OK"), qPrintable(verify.out));
    }

    void noAnswerLeavesTheStampEmpty()
    {
        QTemporaryDir dir;
        // Garbage answers are injected for C:22 and C:25; the erase must still succeed, but with
        // an empty unit stamp.
        const CliResult r = RunCli({"--folder", dir.path(), "--simulate", "zk4500s", "--sim-fault", "garbage,C:22",
                                    "--sim-fault", "garbage,C:25", "--yes", "erase"});
        QCOMPARE(r.exitCode, 0);
        QFile log(dir.filePath("audit.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // trimmed() drops the final newline so that the last field does not carry it; the single
        // line is split straight into fields.
        const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split('\t');
        QVERIFY(fields.size() >= 5);
        QCOMPARE(fields.at(3), QString());
        QCOMPARE(fields.at(4), QString());
    }
};

QTEST_MAIN(TestCliAudit)
#include "tst_cli_audit.moc"
