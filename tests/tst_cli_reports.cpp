/*
 * Tests the command-line tool as a separate process through RunCli: exit codes, what reaches
 * stdout and stderr, the JSON reports, and how file arguments are resolved. Every test runs
 * against a simulated unit, chosen with --simulate and shaped with --sim-* options, or with no
 * unit at all. The shared temporary folder m_dir is the program folder for most runs; initTestCase
 * puts one firmware image in it before any test starts. Tests that need their own folders, working
 * directories or environment create them locally, so the shared folder only gains the
 * configuration files written at the end.
 */
#include "tests/firmware/FirmwareFixture.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// What scripts read of vimbrola-cli: exit codes that tell whether the unit
// gave what was asked, text a terminal shows as it is, one JSON document
// with --json, and file arguments that mean the same file the window would
// take.
class TestCliReports : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Global options that go before the command: the shared program folder and the simulated
    // model. Callers append the rest with <<, which works on the returned list.
    QStringList Base(const QString &model) const { return {"--folder", m_dir.path(), "--simulate", model}; }

    // True only if every character is a newline or plain ASCII from space to tilde. A tab, a
    // carriage return or any non-ASCII letter makes it false, so "A\tB" fails while an empty
    // string passes.
    static bool Printable(const QString &text)
    {
        for (const QChar c : text)
            if (c != QLatin1Char('\n') && (c.unicode() < 0x20 || c.unicode() > 0x7E))
                return false;
        return true;
    }

    // Parses stdout as one JSON document. On a parse error or a non-object it only warns with the
    // raw output and returns an empty object, so the caller's later field checks are what fail the
    // test.
    static QJsonObject Json(const CliResult &r)
    {
        QJsonParseError error{};
        // The whole of stdout must be the document; any extra text printed around it makes the
        // parse fail.
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            qWarning("not one JSON object: %s\n%s", qPrintable(error.errorString()), qPrintable(r.out));
        return doc.object();
    }

private Q_SLOTS:
    // Runs once before every other slot; fails the whole test case if the temporary folder could
    // not be created.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The only firmware image in the program folder, with version "0219" in its name and in
        // its contents; firmware list, the file-argument tests and the info runs all rely on it.
        QVERIFY(FirmwareFixture::Write(m_dir.filePath("ZK4500_2_19.bin"),
                                       FirmwareFixture::ImageWithFullSums(64 * 1024, 4, "0219")));
    }

    // info fails when anything was not read, and only then; a unit without
    // a serial number is a new unit, not a failure.
    void infoExitCode_data()
    {
        // The simulator options to use, the expected exit code, one whole stdout line that must be
        // present (empty means unchecked) and text that stderr must contain (empty means stderr
        // must carry no program message).
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("outLine");
        QTest::addColumn<QString>("errText");
        QTest::newRow("zk4500s") << QStringList{"--simulate", "zk4500s"} << 0 << "Serial No.: 35012345" << "";
        QTest::newRow("qv3") << QStringList{"--simulate", "qv3", "--sim-serial", "36001234"} << 0
                             << "Serial No.: 36001234" << "";
        // A new unit still gives exit code 0: the serial number shows as "not set" instead of
        // counting as a read failure.
        QTest::newRow("no serial number yet") << QStringList{"--simulate", "zk4500s", "--sim-new-unit"} << 0
                                              << "Serial No.: not set" << "";
        QTest::newRow("slow unit, no serial number yet")
            << QStringList{"--simulate", "qv3", "--sim-latency", "60", "--sim-new-unit"} << 0 << "Serial No.: not set" << "";
        // A fault on one command fails the run with exit code 1, yet the values that were read
        // still print; here the serial line is still present and stderr names the one box that was
        // refused.
        QTest::newRow("slow unit, garbage for one")
            << QStringList{"--simulate", "zk4500s", "--sim-latency", "60", "--sim-fault", "garbage,C:21"} << 1
            << "Serial No.: 35012345" << "not read: Firmware Version (refused)";
        QTest::newRow("no serial number, no board") << QStringList{"--simulate", "qv3", "--sim-new-unit"} << 0
                                                    << "PCB Version: " << "";
        // A ZK4500S boot loader cannot be read, so info fails and stdout stays empty, which the
        // check on the run enforces for this row.
        QTest::newRow("zk4500s boot loader") << QStringList{"--simulate", "zk4500s-boot"} << 1 << "" << "boot loader";
        // A QV3 boot loader answers commands: read as the window's tab reads it.
        QTest::newRow("qv3 boot loader") << QStringList{"--simulate", "qv3-boot"} << 0 << "Firmware Version: 0301" << "";
        QTest::newRow("no unit") << QStringList{"--simulate", "zk4500s", "--sim-absent"} << 1 << ""
                                 << "No unit found on USB";
        QTest::newRow("garbage for one") << QStringList{"--simulate", "zk4500s", "--sim-fault", "garbage,C:28"} << 1
                                         << "Serial No.: 35012345" << "not read: Picture Flash ID (refused)";
        // A short reply timeout keeps the unanswered command from holding the run; the box is
        // reported as timed out, not refused.
        QTest::newRow("silent for one") << QStringList{"--simulate", "qv3", "--reply-timeout", "300", "--sim-fault",
                                                       "no-reply,C:26"}
                                        << 1 << "Serial No.: 35012345" << "CPU Version (timed out)";
        QTest::newRow("refused clock") << QStringList{"--simulate", "zk4500s", "--sim-fault", "short,C:25"} << 1
                                       << "Serial No.: 35012345" << "Time and Date (refused)";
        // The expected stdout is empty here, so only the exit code and the stderr text are
        // checked.
        QTest::newRow("refused serial other than 60") << QStringList{"--simulate", "zk4500s", "--sim-fault", "short,C:22"}
                                                      << 1 << "" << "Serial No. (refused)";
    }
    void infoExitCode()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, outLine);
        QFETCH(QString, errText);
        // The row's options sit between the shared folder option and the command name, so every
        // global option comes before "info".
        const CliResult r = RunCli(QStringList{"--folder", m_dir.path()} + args + QStringList{"info"});
        QVERIFY(r.finished);
        QFETCH(int, exitCode);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        if (!outLine.isEmpty())
            QVERIFY2(r.out.split('\n').contains(outLine), qPrintable(r.out));
        // Only the boot-loader failure rows have an empty expected line, an error text naming the
        // boot loader and a nonzero code; for them nothing at all may reach stdout.
        if (exitCode != 0 && outLine.isEmpty() && errText.contains("boot loader"))
            QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        if (!errText.isEmpty())
            QVERIFY2(r.err.contains(errText), qPrintable(r.err));
        else
            QVERIFY2(!r.err.contains("vimbrola-cli:"), qPrintable(r.err));
        // Both streams must be printable, whichever way the run ended; the failure message shows
        // only stdout.
        QVERIFY2(Printable(r.out) && Printable(r.err), qPrintable(r.out));
    }

    // Control bytes and zeros reach a terminal, a JSON report and the
    // window's boxes in one escaped form.
    void repliesStayPrintable_data()
    {
        // Each row gives the options and command to add after Base, and a regular expression that
        // the whole of stdout must match.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("garbage reply") << QStringList{"--sim-fault", "garbage,C:20", "send", "C:20"}
                                       << "^FAIL(\\\\x[0-9a-f]{2}|[ -~])+\n$";
        QTest::newRow("silent unit's zeros") << QStringList{"--reply-timeout", "300", "--sim-fault", "no-reply,C:21",
                                                            "send", "C:21"}
                                             << "^FAIL(\\\\x00)*\n$";
        QTest::newRow("backslash of the unit") << QStringList{"--sim-taxi", "A\\x00", "send", "C:35"}
                                               << "^A\\\\\\\\x00 +";
    }
    void repliesStayPrintable()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, pattern);
        // Every row runs against a simulated ZK4500S unit.
        const CliResult r = RunCli(Base("zk4500s") + args);
        QVERIFY(r.finished);
        QVERIFY2(QRegularExpression(pattern).match(r.out).hasMatch(), qPrintable(r.out));
        QVERIFY(Printable(r.out));
    }

    // The same escaping as in the text output must appear inside the JSON value of the box that
    // timed out.
    void timedOutReplyShowsItsZeros()
    {
        // The read before leaves an 8-byte reply ("OK :0220"); the silent
        // command shows as many zeros, escaped, where "FAIL" and nothing
        // visible was printed before.
        const CliResult r = RunCli(Base("qv3") << "--reply-timeout" << "300" << "--sim-fault" << "no-reply,C:26"
                                               << "info" << "--json");
        // One box timing out fails the info run as a whole, even with --json.
        QCOMPARE(r.exitCode, 1);
        const QJsonObject doc = Json(r);
        // The default of true makes a missing "ok" field fail the comparison just as a true value
        // would.
        QCOMPARE(doc.value("ok").toBool(true), false);
        bool seen = false;
        for (const QJsonValue &box : doc.value("boxes").toArray()) {
            // Only the CPU version box is checked; other boxes are skipped.
            if (box.toObject().value("name").toString() != "TxtCPU_VER")
                continue;
            seen = true;
            QCOMPARE(box.toObject().value("read").toString(), QString("timed out"));
            QVERIFY2(QRegularExpression("^FAIL(\\\\x00)+$").match(box.toObject().value("value").toString()).hasMatch(),
                     qPrintable(box.toObject().value("value").toString()));
        }
        // Guards against passing only because the box never appeared in the report.
        QVERIFY(seen);
        QVERIFY(Printable(r.out));
    }

    // Each command's --json: one document with the fields the README lists.
    void jsonReports_data()
    {
        // For each command: the arguments after the folder option, whether it should succeed, and
        // the exact set of top-level keys its document must have.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("probe") << QStringList{"--simulate", "zk4500s", "probe", "--json"} << true
                               << QStringList{"ok", "mode", "caption"};
        QTest::newRow("probe, no unit") << QStringList{"--simulate", "zk4500s", "--sim-absent", "probe", "--json"}
                                        << false << QStringList{"ok", "mode", "caption", "error"};
        QTest::newRow("info") << QStringList{"--simulate", "qv3", "info", "--json"} << true
                              << QStringList{"ok", "mode", "caption", "serialNotSet", "boxes"};
        QTest::newRow("info, boot loader") << QStringList{"--simulate", "zk4500s-boot", "info", "--json"} << false
                                           << QStringList{"ok", "error"};
        QTest::newRow("list") << QStringList{"--simulate", "zk4500s", "--sim-pictures", "5", "list", "--json"} << true
                              << QStringList{"ok", "pictures", "numberOfFiles", "protectedFiles"};
        QTest::newRow("download") << QStringList{"--simulate", "qv3", "--sim-pictures", "2", "--sim-serial", "36005555",
                                                 "download", "--json"}
                                  << true
                                  << QStringList{"ok", "saved", "savedCount", "skippedCount", "failedCount", "status"};
        QTest::newRow("firmware list") << QStringList{"--simulate", "zk4500s", "firmware", "list", "--json"} << true
                                       << QStringList{"ok", "folder", "pattern", "files"};
        QTest::newRow("config show") << QStringList{"--simulate", "zk4500s", "config", "show", "--json"} << true
                                     << QStringList{"ok", "config", "taxiNumber", "userString", "baudRate", "firmware"};
        // verify is given a folder that does not exist and no simulator; it must still answer with
        // one document carrying an error field.
        QTest::newRow("verify, no manifest") << QStringList{"verify", "--json", m_dir.filePath("nothing-here")} << false
                                             << QStringList{"ok", "folder", "error"};
    }
    void jsonReports()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, ok);
        QFETCH(QStringList, keys);
        const CliResult r = RunCli(QStringList{"--folder", m_dir.path()} + args);
        QVERIFY(r.finished);
        // The exit code follows the reported outcome: 0 exactly when the row expects success, 1
        // otherwise.
        QCOMPARE(r.exitCode, ok ? 0 : 1);
        const QJsonObject doc = Json(r);
        QStringList got = doc.keys();
        got.sort();
        keys.sort();
        // Both lists are sorted, so the comparison asks for exactly these keys, no more and no
        // fewer, in any order.
        QCOMPARE(got, keys);
        // The default is the opposite of the expected value, so a missing or non-boolean "ok"
        // always fails.
        QCOMPARE(doc.value("ok").toBool(!ok), ok);
    }

    void jsonCarriesTheValues()
    {
        // The same seed in both runs makes the simulator hand out the same five pictures, so the
        // JSON and the text listing can be compared row by row.
        CliResult r = RunCli(Base("zk4500s") << "--sim-pictures" << "5" << "--sim-seed" << "3" << "list" << "--json");
        QJsonObject doc = Json(r);
        const QJsonArray pictures = doc.value("pictures").toArray();
        QCOMPARE(pictures.size(), 5);
        QCOMPARE(doc.value("numberOfFiles").toInt(), 5);
        // The same rows as the text output, in the same order.
        const QStringList lines = RunCli(Base("zk4500s") << "--sim-pictures" << "5" << "--sim-seed" << "3" << "list")
                                      .out.split('\n');
        for (int i = 0; i < 5; ++i) {
            const QJsonObject p = pictures.at(i).toObject();
            // Text rows are tab-separated: field 0 is the file number, 1 the date and 3 the
            // trigger; field 2 is not compared.
            const QStringList fields = lines.at(i).split('\t');
            // Numeric fields are trimmed first, as the text columns may be padded with spaces.
            QCOMPARE(p.value("fileNumber").toInt(), fields.at(0).trimmed().toInt());
            QCOMPARE(p.value("date").toString(), fields.at(1));
            QCOMPARE(p.value("trigger").toInt(), fields.at(3).trimmed().toInt());
        }

        r = RunCli(Base("zk4500s") << "--sim-new-unit" << "info" << "--json");
        QCOMPARE(r.exitCode, 0);
        doc = Json(r);
        // A new unit reports serialNotSet as true and still succeeds.
        QCOMPARE(doc.value("serialNotSet").toBool(), true);
        for (const QJsonValue &box : doc.value("boxes").toArray())
            if (box.toObject().value("name").toString() == "TxtSerNO") {
                // The serial box carries a JSON null value, not an empty string, and its read
                // state says "not set".
                QVERIFY(box.toObject().value("value").isNull());
                QCOMPARE(box.toObject().value("read").toString(), QString("not set"));
            }

        r = RunCli(Base("zk4500s") << "firmware" << "list" << "--json");
        const QJsonArray files = Json(r).value("files").toArray();
        // Only the file that initTestCase wrote is listed; the files written by the configuration
        // test are not firmware files.
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.at(0).toObject().value("name").toString(), QString("ZK4500_2_19.bin"));
        QCOMPARE(files.at(0).toObject().value("version").toString(), QString("0219"));
        // The fixture's ZK4500 file gets a null boot loader sum, where the QV3 test below expects
        // one for its card.
        QVERIFY(files.at(0).toObject().value("bootByteSum").isNull());
    }

    void downloadThenVerifyInJson()
    {
        // A fresh folder, so verify counts only the pictures this download saved.
        QTemporaryDir dir;
        const QStringList sim{"--folder", dir.path(), "--simulate", "qv3", "--sim-pictures", "3", "--sim-serial", "36007777"};
        CliResult r = RunCli(sim + QStringList{"download", "--json"});
        QCOMPARE(r.exitCode, 0);
        // The saved paths are used as given, so each must name a file that exists.
        const QJsonArray saved = Json(r).value("saved").toArray();
        QCOMPARE(saved.size(), 3);
        for (const QJsonValue &path : saved)
            QVERIFY(QFile::exists(path.toString()));
        // Without a folder argument verify checks the simulated unit's own picture folder.
        r = RunCli(sim + QStringList{"verify", "--json"});
        QCOMPARE(r.exitCode, 0);
        QJsonObject doc = Json(r);
        QCOMPARE(doc.value("verified").toInt(), 3);
        QCOMPARE(doc.value("recorded").toInt(), 3);
        // The unit's pictures go to a subfolder named SNo followed by its serial number.
        QVERIFY(doc.value("folder").toString().endsWith("SNo36007777"));
        QFile picture(saved.at(1).toString());
        QVERIFY(picture.open(QIODevice::Append));
        // Appending one byte changes the second picture's contents, so its stored sum no longer
        // matches.
        picture.write("x");
        picture.close();
        // Giving the folder itself needs no simulator; one changed file is enough to make verify
        // fail with exit code 1.
        r = RunCli(QStringList{"verify", "--json", doc.value("folder").toString()});
        QCOMPARE(r.exitCode, 1);
        doc = Json(r);
        // Of the three files only the two untouched ones still verify, and exactly one is reported
        // as MODIFIED.
        QCOMPARE(doc.value("verified").toInt(), 2);
        QStringList states;
        for (const QJsonValue &f : doc.value("files").toArray())
            states << f.toObject().value("state").toString();
        QCOMPARE(states.count("MODIFIED"), 1);
    }

    // Checking a folder and printing a saved picture need no unit: neither
    // opens USB nor the program folder (here one that cannot be used).
    void commandsWithoutUnit()
    {
        QTemporaryDir dir;
        // An empty SHA256SUMS file: the folder is present but records nothing.
        QFile sums(dir.filePath("SHA256SUMS"));
        QVERIFY(sums.open(QIODevice::WriteOnly));
        sums.close();
        // A program folder under /proc that cannot be used, plus a --usb-id for lookup; neither
        // command below may touch them.
        const QStringList base{"--folder", "/proc/no-such-folder/vimbrola", "--usb-id", "ffff:fffe"};
        CliResult r = RunCli(base + QStringList{"verify", dir.path()});
        // A folder no audit log belongs to can only be held against its
        // SHA256SUMS, which anyone can rewrite: checked, but not verified.
        QVERIFY2(r.exitCode == 1 && r.err.contains("no audit log belongs"), qPrintable(r.err));
        // The refusal must come from the folder check alone, with no unit lookup and no mention of
        // the unusable program folder.
        QVERIFY2(!r.err.contains("No unit found") && !r.err.contains("no-such-folder"), qPrintable(r.err));
        r = RunCli(base + QStringList{"print-page", dir.filePath("none.jpg"), "--pdf", dir.filePath("out.pdf")});
        QCOMPARE(r.exitCode, 1);
        // A missing picture is reported as unreadable before the program folder is involved.
        QVERIFY2(r.err.contains("not a picture that can be read") && !r.err.contains("no-such-folder"), qPrintable(r.err));
        // Without a folder, verify checks the unit's: that one needs the unit.
        r = RunCli(QStringList{"--folder", m_dir.path(), "--simulate", "zk4500s", "--sim-absent", "verify"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("No unit found on USB"), qPrintable(r.err));
    }

    // The archive refuses before it sends anything, and a script reads the
    // whole sentence that says what to set; once all is set the next
    // sentence names the server that does not answer.
    void archiveRefusalsSayWhatToSet()
    {
        QTemporaryDir home;
        QTemporaryDir folder;
        // Removes every AWS_ and VIMBROLA_ARCHIVE_ variable so that settings from the machine
        // running the tests cannot satisfy a check.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : env.keys())
            if (name.startsWith("AWS_") || name.startsWith("VIMBROLA_ARCHIVE_"))
                env.remove(name);
        env.insert("HOME", home.path());  // no ~/.aws/credentials
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));  // no stored archive settings
        const auto archive = [&](const QStringList &more) {
            return RunCli(QStringList{"--folder", folder.path(), "archive"} + more, 60000, env);
        };
        // Port 1 on the loopback address, where the program gets no answer; only the last check
        // below reaches it.
        const QStringList server{"--endpoint", "http://127.0.0.1:1"};
        // The program's own line: Qt may write warnings of its own before it.
        const auto told = [](const CliResult &r) { return r.err.trimmed().split('\n').last(); };

        // The checks come in a fixed order: endpoint, bucket, no user or key in the endpoint, a
        // valid bucket name, then keys. Each run supplies exactly what the previous message asked
        // for.
        CliResult r = archive({});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(told(r), QString("vimbrola-cli: no archive endpoint: set VIMBROLA_ARCHIVE_ENDPOINT or give --endpoint"));
        r = archive(server);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(told(r), QString("vimbrola-cli: no archive bucket: set VIMBROLA_ARCHIVE_BUCKET or give --bucket"));
        r = archive({"--endpoint", "http://AK:SK@127.0.0.1:1", "--bucket", "fleet"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(told(r), QString("vimbrola-cli: the archive endpoint must not carry a user or key; give the keys in "
                                  "AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY"));
        // The secret part of the endpoint must not be echoed back on either stream.
        QVERIFY2(!r.out.contains("SK") && !r.err.contains("SK@"), qPrintable(r.out + r.err));
        r = archive(server + QStringList{"--bucket", "Fleet_Archive"});
        QCOMPARE(r.exitCode, 1);
        // The name is refused for the S3 naming rules, here the capital letters and the
        // underscore.
        QCOMPARE(told(r), QString("vimbrola-cli: the bucket name Fleet_Archive is not a valid S3 bucket name"));
        r = archive(server + QStringList{"--bucket", "fleet"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(told(r), QString("vimbrola-cli: no archive keys: set AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY, or put "
                                  "them in ~/.aws/credentials"));

        env.insert("AWS_ACCESS_KEY_ID", "AK");
        env.insert("AWS_SECRET_ACCESS_KEY", "SK");
        r = archive(server + QStringList{"--bucket", "fleet"});
        QCOMPARE(r.exitCode, 1);
        // With keys present, an empty program folder is the next refusal, before any network use.
        QVERIFY2(told(r).startsWith("vimbrola-cli: no unit picture folders (SNo...) in "), qPrintable(r.err));
        // One unit folder is enough to get past the folder check to the connection, which then
        // fails with the endpoint named.
        QVERIFY(QDir(folder.path()).mkdir("SNo35010009"));
        r = archive(server + QStringList{"--bucket", "fleet"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(told(r).startsWith("vimbrola-cli: cannot reach the archive: no answer from http://127.0.0.1:1: "),
                 qPrintable(r.err));
    }

    // A bare name is a file of the program folder; anything with a "/" is
    // used where it is, under the same rules as the list.
    void fileArguments_data()
    {
        // The firmware argument as typed, whether the run starts in the other folder, the expected
        // exit code and text stderr must contain on failure.
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("fromOther");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errText");
        QTest::newRow("bare name") << "ZK4500_2_19.bin" << false << 0 << "";
        QTest::newRow("./ in the folder") << "./ZK4500_2_19.bin" << false << 0 << "";
        QTest::newRow("./ elsewhere") << "./ZK4500_2_18.bin" << true << 0 << "";
        QTest::newRow("full path elsewhere") << "%OTHER%/ZK4500_2_18.bin" << true << 0 << "";
        // The working directory is the other folder, where the file exists, yet a bare name is
        // looked up only in the program folder, so it is not found.
        QTest::newRow("bare name not in the folder") << "ZK4500_2_18.bin" << true << 1 << "does not exist";
        QTest::newRow("other model's file") << "%OTHER%/QV3_3_01.bin" << true << 1 << "not a firmware file for this unit";
        QTest::newRow("no version in the name") << "%OTHER%/ZK4500new.bin" << true << 1 << "no version";
        // Run from the program folder, this path leads to its parent, where the file does not
        // exist.
        QTest::newRow("way out of the folder") << "../ZK4500_2_19.bin" << false << 1 << "does not exist";
    }
    void fileArguments()
    {
        QFETCH(QString, given);
        QFETCH(bool, fromOther);
        QFETCH(int, exitCode);
        QFETCH(QString, errText);
        QTemporaryDir other;
        // Three files in a separate folder: one valid ZK4500 image, one named for the QV3 and one
        // whose name carries no version.
        for (const char *name : {"ZK4500_2_18.bin", "QV3_3_01.bin", "ZK4500new.bin"})
            QVERIFY(FirmwareFixture::Write(other.filePath(name), FirmwareFixture::ImageWithFullSums(64 * 1024, 5, "0218")));
        // The placeholder becomes the full path of the other folder, giving a path that contains a
        // "/".
        given.replace("%OTHER%", other.path());
        // The last argument is the working directory: the other folder when the row says so,
        // otherwise the program folder, which decides what a ./ path means.
        const CliResult r = RunCli(Base("zk4500s") << "firmware" << "load" << given, 180000,
                                   QProcessEnvironment::systemEnvironment(), fromOther ? other.path() : m_dir.path());
        QVERIFY(r.finished);
        QVERIFY2(r.exitCode == exitCode, qPrintable(r.out + r.err));
        if (exitCode == 0)
            QVERIFY2(r.out.trimmed().endsWith("Programming complete"), qPrintable(r.out));
        else
            QVERIFY2(r.err.contains(errText), qPrintable(r.err));
    }

    void qv3BootLoaderBesideThePath()
    {
        // A QV3 firmware file given by its path takes its QV3Boot file from
        // beside it, not from the program folder.
        QTemporaryDir other;
        // The QV3 image and its matching boot loader file sit side by side in a folder outside the
        // program folder.
        QVERIFY(FirmwareFixture::Write(other.filePath("QV3_2_20.bin"), FirmwareFixture::Image(4000, 5)));
        // 256 bytes (the least a boot loader may have), all zero but 01 02 at the end.
        QVERIFY(FirmwareFixture::Write(other.filePath("QV3Boot_2_20.bin"), QByteArray(254, '\0') + QByteArray::fromHex("0102")));
        const CliResult r = RunCli(Base("qv3") << "--sim-serial" << "36000001" << "firmware" << "load"
                                               << other.filePath("QV3_2_20.bin"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        // The card's boot loader sum is that of its bytes: 01 + 02.
        QVERIFY2(r.out.startsWith("card: 0003 "), qPrintable(r.out));
        // A QV3 load ends with "Programming Passed", not the ZK4500 wording.
        QVERIFY2(r.out.trimmed().endsWith("Programming Passed"), qPrintable(r.out));
    }

    void configFileArguments()
    {
        // to-file with a bare name lands in the program folder, where the
        // window's configuration list shows it; from-file reads it back.
        const QString state = m_dir.filePath("cfg.json");
        // The --sim-state file is the same for all three runs, so the simulated unit's
        // configuration carries over from one run to the next.
        CliResult r = RunCli(Base("zk4500s") << "--sim-state" << state << "config" << "to-file" << "kept.ZK4");
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(m_dir.filePath("kept.ZK4")));
        QTemporaryDir other;
        // Run from the other folder, a ./ name is written there and not in the program folder.
        r = RunCli(Base("zk4500s") << "--sim-state" << state << "config" << "to-file" << "./there.ZK4", 60000,
                   QProcessEnvironment::systemEnvironment(), other.path());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFile::exists(other.filePath("there.ZK4")));
        // The bare name is read back from the program folder, where the first run saved it.
        r = RunCli(Base("zk4500s") << "--sim-state" << state << "config" << "from-file" << "kept.ZK4");
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }
};

// Creates the application object and runs every private slot in the order declared, each _data
// slot feeding the test of the same name.
QTEST_MAIN(TestCliReports)
#include "tst_cli_reports.moc"
