/*
 * Checks downloaded pictures as evidence against a simulated unit of either model. Each test
 * builds a Rig, selects rows in its list and downloads them, then reads what the download left
 * behind: SHA256SUMS through Manifest, the audit log as tab-separated lines, the disk browser's
 * hash state, FolderCopy's outcome, or the output and exit code of the command-line tool run
 * through RunCli. Most tests change the folder afterwards (a flipped byte, a removed or planted
 * file, an unwritable log) and check that each place reports it.
 */
#include "../pictures/PictureRig.h"

#include "device/AuditLog.h"
#include "pictures/Manifest.h"
#include "pictures/disk/DiskBrowser.h"
#include "pictures/disk/FolderChooser.h"
#include "pictures/disk/FolderCopy.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest data rows carry a SimModel, as addColumn and QFETCH need.
Q_DECLARE_METATYPE(SimModel)

// Downloaded pictures as evidence: their manifest, the audit log, skipping
// what is on disk already, and copies checked against the recorded hashes.
class TestEvidencePictures : public QObject
{
    Q_OBJECT

private:
    // A PictureRig whose session writes to an AuditLog in the harness folder, so every download in
    // a test is logged there.
    struct Rig : PictureRig
    {
        // pictures is the count the simulated unit holds, passed as --sim-pictures.
        explicit Rig(SimModel model, int pictures = 3)
            : PictureRig(model, {"--sim-pictures", QString::number(pictures)})
            , log(h.folder(), &h.prompt)
        {
            // The session keeps only a pointer to log, which lives as long as the Rig; it is set
            // before any download so no event goes unlogged.
            h.session->Audit = &log;
            // Small pictures: the simulated unit keeps only its last 200
            // commands, and a QV3 sends one per 512-byte block.
            for (auto &p : store().pictures)
                p.size = 700;
            // The directory is read here, so list entries exist before a test selects or names
            // them.
            directory.ReadPictureDirectory();
        }
        AuditLog log;
    };
    static void AddModels()
    {
        // Data rows that run a test once per model.
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    // Lines of the audit log, those with event when one is given.
    static QList<QByteArray> LogLines(const QString &path, const char *event = nullptr)
    {
        QFile f(path);
        QList<QByteArray> lines;
        // A log that cannot be opened gives an empty list. A line without a tab has no field 1, so
        // it never matches an event.
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (!line.isEmpty() && (!event || line.split('\t').value(1) == event))
                    lines << line;
        return lines;
    }
    // Flips the low bit of the byte at offset 100, so the file must hold at least 101 bytes. A
    // failed check here returns from this helper only; the test goes on, and QTest still records
    // the failure.
    static void ChangeOneByte(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(100));
        char c = 0;
        QVERIFY(f.getChar(&c));
        QVERIFY(f.seek(100));
        // XOR with 0x01 changes the byte whatever its value, so the file's hash always changes.
        QVERIFY(f.putChar(static_cast<char>(c ^ 0x01)));
    }

private Q_SLOTS:
    void downloadRecordsHashAndLog_data() { AddModels(); }
    void downloadRecordsHashAndLog()
    {
        QFETCH(SimModel, model);
        Rig rig(model);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SavedCount, 3);
        const QString folder = rig.fetch.PictureFolder();
        const QMap<QString, QString> recorded = Manifest::Read(folder);
        QCOMPARE(recorded.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString path = rig.PathOf(rig.list.Entry(i));
            const QString name = QFileInfo(path).fileName();
            // The hash is that of the picture the unit holds.
            const QString expected = Manifest::Sha256(rig.store().Bytes(rig.store().pictures[static_cast<size_t>(i)]));
            QCOMPARE(recorded.value(name), expected);
            QCOMPARE(Manifest::Check(folder, name), Manifest::State::Verified);
        }
        // SavedSha256 and SavedPath belong to the last picture saved.
        QCOMPARE(rig.fetch.SavedSha256, recorded.value(QFileInfo(rig.fetch.SavedPath).fileName()));
        const QList<QByteArray> lines = LogLines(rig.log.Path());
        // The log is new for each Rig, so its only lines are the three downloads.
        QCOMPARE(lines.size(), 3);
        for (const QByteArray &line : lines) {
            // Fields used: 0 workstation time in ISO form, 1 event, 3 serial, 4 unit clock, 5 file
            // name, 6 hash.
            const QList<QByteArray> f = line.split('\t');
            QCOMPARE(f.at(1), QByteArray(AuditLog::Downloaded));
            QCOMPARE(QString::fromUtf8(f.at(3)), rig.info.TxtSerNO);
            // The unit's clock at the moment of the event: the workstation's
            // time of the line moved by how far the unit's clock was off.
            const QDateTime at = QDateTime::fromString(QString::fromUtf8(f.at(0)), Qt::ISODate);
            QVERIFY(rig.h.session->facts().clock.has_value());
            const QString unitClock = QString::fromUtf8(f.at(4));
            // Either the line's second or the next one is accepted.
            QVERIFY2(unitClock == rig.h.session->facts().clock->At(at)
                         || unitClock == rig.h.session->facts().clock->At(at.addSecs(1)),
                     qPrintable(unitClock));
            QCOMPARE(recorded.value(QString::fromUtf8(f.at(5))), QString::fromLatin1(f.at(6)));
        }

        // Fetched again: its line is replaced, not repeated.
        rig.list.SetSelected(0, true);
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(Manifest::Entries(folder).size(), 3);
        QFile sums(folder + "/SHA256SUMS");
        QVERIFY(sums.open(QIODevice::ReadOnly));
        QCOMPARE(sums.readAll().count('\n'), 3);
    }

    void standardToolVerifiesDownload()
    {
        // Skipped rather than failed where the tool is absent.
        if (QStandardPaths::findExecutable("sha256sum").isEmpty())
            QSKIP("sha256sum is not installed");
        Rig rig(SimModel::QV3, 2);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        QProcess p;
        p.setWorkingDirectory(rig.fetch.PictureFolder());
        p.start("sha256sum", {"-c", "SHA256SUMS"});
        // Waits at most 20 seconds for sha256sum.
        QVERIFY(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(out.count(": OK"), 2);
    }

    void changedByteShowsModified()
    {
        Rig rig(SimModel::ZK4500s, 2);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        const QString path = rig.PathOf(rig.list.Entry(1));
        const QString name = QFileInfo(path).fileName();
        DiskBrowser browser;
        QVERIFY(browser.SetDirPath(rig.fetch.PictureFolder()));
        browser.ChooseFile(name);
        // The browser's states seen here are "verified", "modified" and "not recorded".
        QCOMPARE(browser.LblHashState, QStringLiteral("verified"));
        ChangeOneByte(path);
        browser.ChooseFile(name);
        QCOMPARE(browser.LblHashState, QStringLiteral("modified"));
        // The hash shown is that of the file as it is now, not the recorded one.
        QCOMPARE(browser.Sha256, Manifest::FileSha256(path));
        // A picture the manifest does not know.
        QVERIFY(QFile::copy(path, rig.fetch.PictureFolder() + "/other.jpg"));
        // The folder is read again so the copy is listed.
        browser.SetDirPath(rig.fetch.PictureFolder());
        browser.ChooseFile("other.jpg");
        QCOMPARE(browser.LblHashState, QStringLiteral("not recorded"));

        // vimbrola-cli verify says the same.
        const CliResult r = RunCli({"--folder", rig.h.folder(), "verify", rig.fetch.PictureFolder()});
        QVERIFY(r.finished);
        // Any picture not OK makes verify exit 1.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(name + ": MODIFIED"), qPrintable(r.out));
        QVERIFY(r.out.contains(QFileInfo(rig.PathOf(rig.list.Entry(0))).fileName() + ": OK"));
        QVERIFY2(r.out.contains("other.jpg: not in the audit log\n"), qPrintable(r.out));
        // The removed picture is still named in the audit log, so verify reports it MISSING.
        QVERIFY(QFile::remove(rig.PathOf(rig.list.Entry(0))));
        const CliResult missing = RunCli({"--folder", rig.h.folder(), "verify", rig.fetch.PictureFolder()});
        QVERIFY(missing.out.contains(": MISSING"));
        QCOMPARE(missing.exitCode, 1);
    }

    void skipExisting_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<bool>("skip");
        QTest::newRow("zk skip") << SimModel::ZK4500s << true;
        QTest::newRow("qv3 skip") << SimModel::QV3 << true;
        QTest::newRow("zk fetch again") << SimModel::ZK4500s << false;
        QTest::newRow("qv3 fetch again") << SimModel::QV3 << false;
    }
    void skipExisting()
    {
        QFETCH(SimModel, model);
        QFETCH(bool, skip);
        // Four pictures, all downloaded once before SkipExisting is tried; it starts off.
        Rig rig(model, 4);
        QVERIFY(!rig.download.SkipExisting);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SavedCount, 4);

        rig.download.SkipExisting = skip;
        // Clears the unit's received commands so that only the second download's fetches are
        // counted.
        rig.h.unit().ClearReceived();
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        // Fetch commands are those starting "C:54", less those starting "C:54#".
        const int fetches = rig.CountSent("C:54") - rig.CountSent("C:54#");
        if (skip) {
            QCOMPARE(fetches, 0);
            QCOMPARE(rig.download.SkippedCount, 4);
            QCOMPARE(rig.download.SavedCount, 0);
            QVERIFY2(rig.download.Status.contains("4 already on disk, skipped"), qPrintable(rig.download.Status));
            // Counted as done: unselected, progress at the end.
            QCOMPARE(rig.list.SelectedRows().size(), 0);
            // Skipped pictures still move the progress to the count selected, here 4.
            QCOMPARE(rig.download.ProgressValue, 4);
        } else {
            // At least one fetch per picture; a QV3 may need more than one.
            QVERIFY(fetches >= 4);
            QCOMPARE(rig.download.SkippedCount, 0);
            QCOMPARE(rig.download.SavedCount, 4);
            QVERIFY(!rig.download.Status.contains("skipped"));
        }
    }

    // Skipping compares each file with its recorded hash, so a changed or removed picture is
    // fetched again.
    void skipFetchesWhatIsNotAsRecorded()
    {
        Rig rig(SimModel::QV3, 3);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        // One changed, one gone: both are fetched again; the third skipped.
        ChangeOneByte(rig.PathOf(rig.list.Entry(0)));
        QVERIFY(QFile::remove(rig.PathOf(rig.list.Entry(1))));
        rig.download.SkipExisting = true;
        rig.h.unit().ClearReceived();
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SkippedCount, 1);
        QCOMPARE(rig.download.SavedCount, 2);
        // The changed picture is as downloaded again after its refetch.
        QCOMPARE(Manifest::Check(rig.fetch.PictureFolder(), QFileInfo(rig.PathOf(rig.list.Entry(0))).fileName()),
                 Manifest::State::Verified);
    }

    void copyVerifiesAndCarriesManifest()
    {
        Rig rig(SimModel::ZK4500s, 3);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        const QString folder = rig.fetch.PictureFolder();
        const QString changed = QFileInfo(rig.PathOf(rig.list.Entry(2))).fileName();
        QTemporaryDir target;
        const QStringList names = QDir(folder).entryList({"*.jpg"}, QDir::Files);
        // Cleared so the message count reflects this copy only.
        rig.h.prompt.messages.clear();
        CopyOutcome clean = FolderCopy::CopyFiles(folder, names, target.path(), rig.h.prompt, &rig.log);
        QVERIFY(clean.ok());
        QCOMPARE(clean.copied, 3);
        QCOMPARE(rig.h.prompt.messages.size(), 0);
        // The destination's SHA256SUMS equals the source's.
        QCOMPARE(Manifest::Read(target.path()), Manifest::Read(folder));
        // One Copied line per picture.
        QCOMPARE(LogLines(rig.log.Path(), AuditLog::Copied).size(), 3);

        // A picture changed after its download: copied, but reported, logged,
        // and still marked as changed at the destination.
        ChangeOneByte(folder + "/" + changed);
        QTemporaryDir second;
        CopyOutcome outcome = FolderCopy::CopyFiles(folder, names, second.path(), rig.h.prompt, &rig.log);
        QCOMPARE(outcome.copied, 3);
        QVERIFY(!outcome.ok());
        // All three were copied, yet the outcome is not ok; only the changed picture is listed.
        QCOMPARE(outcome.mismatched, QStringList{changed});
        QCOMPARE(rig.h.prompt.messages.size(), 1);
        QVERIFY(rig.h.prompt.messages.at(0).contains(changed));
        const QList<QByteArray> mismatches = LogLines(rig.log.Path(), AuditLog::CopyMismatch);
        QCOMPARE(mismatches.size(), 1);
        QVERIFY(mismatches.at(0).contains(changed.toUtf8()));
        // The destination keeps the download's hash, so the copied changed picture still checks as
        // Modified.
        QCOMPARE(Manifest::Check(second.path(), changed), Manifest::State::Modified);
    }

    // A JPEG the unit never sent, planted in the unit's folder (one with a
    // SHA256SUMS line of its own, one without): Copy ALL and Copy Files
    // copy them as "not recorded", name them, count them apart, and give
    // them no hash at the destination.
    void plantedPicturesAreNotLaundered()
    {
        Rig rig(SimModel::QV3, 2);
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        const QString folder = rig.fetch.PictureFolder();
        const QString withLine = "planted with line.jpg";
        const QString bare = "planted.jpg";
        // Both files begin with the JPEG start-of-image marker, but their bytes never came from
        // the unit.
        for (const QString &name : {withLine, bare}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("\xff\xd8 not from the unit " + name.toUtf8());
        }
        QString error;
        // Only one planted file gets a SHA256SUMS line of its own.
        QVERIFY(Manifest::Record(folder, withLine, Manifest::FileSha256(folder + "/" + withLine), &error));

        // Returns a fixed folder, so CopyAll needs no one to choose one.
        struct Chooser : FolderChooser
        {
            QString answer;
            QString ChooseFolder(const QString &) override { return answer; }
        };
        // The same checks run for Copy ALL and for Copy Files.
        for (const bool all : {true, false}) {
            QTemporaryDir target;
            rig.h.prompt.messages.clear();
            Chooser chooser;
            chooser.answer = target.path();
            const CopyOutcome outcome = all ? FolderCopy::CopyAll(folder, chooser, rig.h.prompt, &rig.log)
                                            : FolderCopy::CopyFiles(folder, QDir(folder).entryList({"*.jpg"}, QDir::Files),
                                                                    target.path(), rig.h.prompt, &rig.log);
            // Four files: the two downloads and the two planted ones.
            QCOMPARE(outcome.copied, 4);
            QVERIFY(!outcome.ok());
            QStringList planted = outcome.notRecorded;
            planted.sort();
            QStringList expected{bare, withLine};
            expected.sort();
            QCOMPARE(planted, expected);
            QVERIFY(outcome.mismatched.isEmpty());
            const QString summary = outcome.Summary();
            // The summary counts as copied only pictures with a recorded hash: 2 of 4.
            QVERIFY2(summary.startsWith("2 of 4 pictures copied"), qPrintable(summary));
            QVERIFY2(summary.contains("2 more copied as \"not recorded\"") && summary.contains(withLine), qPrintable(summary));
            QVERIFY(rig.h.prompt.messages.join("\n").contains(bare));
            // Only the two downloads have hashes there, and they are those
            // of the downloads.
            const QMap<QString, QString> sums = Manifest::Read(target.path());
            // The planted file's own line is not carried to the destination.
            QCOMPARE(sums.size(), 2);
            QVERIFY(!sums.contains(withLine) && !sums.contains(bare));
            for (auto it = sums.cbegin(); it != sums.cend(); ++it)
                QCOMPARE(it.value(), Manifest::Read(folder).value(it.key()));
            // verify of the destination does not call it all well.
            const CliResult r = RunCli({"--folder", rig.h.folder(), "verify", target.path()});
            QCOMPARE(r.exitCode, 1);
            // The planted file without a line is reported as not in SHA256SUMS there, and verify
            // exits 1.
            QVERIFY2(r.out.contains(bare + ": not in SHA256SUMS"), qPrintable(r.out));
        }
    }

    void unwritableLogDoesNotStopDownload()
    {
        Rig rig(SimModel::QV3, 2);
        // A directory named audit.log leaves the log file unwritable.
        QVERIFY(QDir(rig.h.folder()).mkdir("audit.log"));
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SavedCount, 2);
        QCOMPARE(Manifest::Read(rig.fetch.PictureFolder()).size(), 2);
        // The download still saves and records both pictures, and the failure is told once.
        QCOMPARE(rig.h.prompt.messages.filter("audit.log").size(), 1);
    }

    void cliSkipsWhatIsOnDisk()
    {
        QTemporaryDir dir;
        const QStringList sim{"--folder", dir.path(), "--simulate", "qv3", "--sim-pictures", "3"};
        const CliResult first = RunCli(sim + QStringList{"download"});
        QVERIFY2(first.finished && first.exitCode == 0, qPrintable(first.err));
        // One output line per downloaded picture.
        QCOMPARE(first.out.split('\n', Qt::SkipEmptyParts).size(), 3);
        const CliResult second = RunCli(sim + QStringList{"download", "--skip-existing"});
        QVERIFY2(second.finished && second.exitCode == 0, qPrintable(second.err));
        // The skipping run prints nothing on standard output and reports the skip on standard
        // error.
        QCOMPARE(second.out.trimmed(), QString());
        QVERIFY2(second.err.contains("3 already on disk, skipped"), qPrintable(second.err));
        const CliResult verify = RunCli(sim + QStringList{"verify"});
        QCOMPARE(verify.exitCode, 0);
        QCOMPARE(verify.out.count(": OK"), 3);
        // Two runs, both in the log.
        QFile log(dir.path() + "/audit.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The event name occurs three times, so the skipping run added no download line.
        QCOMPARE(log.readAll().count(AuditLog::Downloaded), 3);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestEvidencePictures)
#include "tst_evidence_pictures.moc"
