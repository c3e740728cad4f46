/*
 * Qt Test cases that make writes fail, either by removing owner write permission with ReadOnly or
 * by capping file size with FileSizeLimit. Each checks that the writer fails, names the file it
 * could not write, and leaves earlier bytes as they were. Snapshot records every file name and its
 * bytes before and after, so a leftover temporary or a cut-short file shows up as a difference.
 * Pictures go through PictureRig, .ZK4 files through ConfigCore, the command line through RunCli
 * with arguments built by Sim, and the Disk tab's copy through FolderCopy. Permission rows call
 * NeedPermissions, which skips when DropOverride returned false in initTestCase.
 */
#include "config/ConfigCore.h"
#include "config/ConfigFile.h"
#include "config/ConfigFiles.h"
#include "device/AuditLog.h"
#include "device/ProgramFolder.h"
#include "pictures/Manifest.h"
#include "pictures/disk/FolderCopy.h"
#include "tests/hardening/FileAccess.h"
#include "tests/hardening/FileSizeLimit.h"
#include "tests/pictures/PictureRig.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Registers SimModel so it can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(SimModel)

namespace {

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens and write reports every byte written.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file of a folder with its bytes, hidden ones (temporaries) included.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Only files count, not sub folders; keying by name makes a QMap comparison check both names
    // and contents.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        files.insert(name, ReadAll(QDir(folder).filePath(name)));
    return files;
}

// A folder made read-only for the length of a test.
class ReadOnly
{
public:
    // Leaves owner read and execute only; the destructor gives write back when the scope ends.
    // configFile and copyPictures pass an empty string on their size-limit rows.
    explicit ReadOnly(const QString &folder)
        : m_folder(folder)
    {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ReadOnly() { QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }

private:
    QString m_folder;
};

// The content of the older .ZK4 that a failed write must leave intact.
const QByteArray GoodConfig = "Config:good file\r\n";

}

// Writing into a folder that cannot be written, or onto a disk that is
// full: the operation fails, says which file, and leaves what was there.
class TestHardeningStorage : public QObject
{
    Q_OBJECT

private:
    bool m_noOverride = false;
    QString m_why;

    // Skips the current test with m_why as the reason when the permission tests cannot be relied
    // on.
    void NeedPermissions()
    {
        if (!m_noOverride)
            QSKIP(qPrintable(m_why));
    }
    // Two rows, ZK4500s and QV3, reused as the data of both download tests.
    static void AddModels()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    // Sim("/tmp/x", {"info"}) gives --simulate zk4500s --folder /tmp/x info.
    static QStringList Sim(const QString &folder, const QStringList &command)
    {
        return QStringList{"--simulate", "zk4500s", "--folder", folder} + command;
    }

private Q_SLOTS:
    void initTestCase() { m_noOverride = FileAccess::DropOverride(&m_why); }

    void unusableProgramFolder_data()
    {
        QTest::addColumn<QString>("below");
        QTest::addColumn<bool>("readOnly");
        // "plain/Vimbrola" lies below a regular file, "ro" is itself read-only, and "ro/Vimbrola"
        // would have to be created inside it.
        QTest::newRow("below a file") << "plain/Vimbrola" << false;
        QTest::newRow("read-only") << "ro" << true;
        QTest::newRow("inside a read-only folder") << "ro/Vimbrola" << true;
    }
    // Neither the core nor vimbrola-cli goes on with a folder it cannot
    // write its pictures, receive file and logs into.
    void unusableProgramFolder()
    {
        QFETCH(QString, below);
        QFETCH(bool, readOnly);
        if (readOnly)
            NeedPermissions();
        QTemporaryDir dir;
        // The file and the read-only folder are set up for every row, so each row's path finds
        // what it needs.
        QVERIFY(WriteAll(dir.filePath("plain"), "x"));
        QVERIFY(QDir(dir.path()).mkdir("ro"));
        ReadOnly ro(dir.filePath("ro"));
        const QString folder = dir.filePath(below);
        QString error;
        // An empty result means refusal, and the error has to name the folder.
        QVERIFY(ResolveProgramFolder(folder, &error).isEmpty());
        QVERIFY2(error.contains(folder), qPrintable(error));

        // The command line must exit with 1, name the folder on stderr and print nothing on
        // stdout.
        const CliResult r = RunCli(Sim(folder, {"info"}));
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(folder), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // No file may appear inside the read-only folder, for example a log.
        QCOMPARE(Snapshot(dir.filePath("ro")).size(), 0);
    }

    void downloadIntoReadOnlyFolder_data() { AddModels(); }
    // The first copy fills the folder with three pictures; the second copy, into the same folder
    // made read-only, must fail for each of them without touching it.
    void downloadIntoReadOnlyFolder()
    {
        NeedPermissions();
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "3"});
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SavedCount, 3);
        const QString folder = rig.fetch.PictureFolder();
        const auto before = Snapshot(folder);

        ReadOnly ro(folder);
        rig.list.CmdFileSelAll();
        QSignalSpy problems(&rig.fetch, &PictureFetch::Problem);
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SavedCount, 0);
        QCOMPARE(rig.download.FailedCount, 3);
        QVERIFY2(rig.download.Status.contains("could not be fetched"), qPrintable(rig.download.Status));
        QCOMPARE(problems.count(), 3);
        // Problems arrive in list order: the i-th signal names the i-th entry's path.
        for (int i = 0; i < 3; ++i) {
            const QString path = rig.PathOf(rig.list.Entry(i));
            QVERIFY2(problems.at(i).at(0).toString().contains(path), qPrintable(problems.at(i).at(0).toString()));
            QVERIFY(rig.h.debug.text().contains(path));
        }
        QCOMPARE(Snapshot(folder), before);
    }

    void downloadOntoFullDisk_data() { AddModels(); }
    // The pictures already on disk stay as they were; the new one is not
    // there at all, not even cut short.
    void downloadOntoFullDisk()
    {
        QFETCH(SimModel, model);
        PictureRig rig(model, {"--sim-pictures", "3"});
        rig.directory.ReadPictureDirectory();
        rig.list.SetSelected(0, true);
        QVERIFY(rig.download.CmdCopy());
        QCOMPARE(rig.download.SavedCount, 1);
        const QString folder = rig.fetch.PictureFolder();
        const auto before = Snapshot(folder);
        // One saved picture leaves two files in the folder, so the picture is not the only file
        // the download writes.
        QCOMPARE(before.size(), 2);

        QSignalSpy problems(&rig.fetch, &PictureFetch::Problem);
        {
            FileSizeLimit full(3000);
            // The test needs the cap in force and fails if FileSizeLimit could not set it.
            QVERIFY(full.active());
            rig.list.CmdFileSelAll();
            QVERIFY(rig.download.CmdCopy());
        }
        QCOMPARE(rig.download.SavedCount, 0);
        QCOMPARE(rig.download.FailedCount, 3);
        QCOMPARE(problems.count(), 3);
        QVERIFY(problems.at(1).at(0).toString().contains(rig.PathOf(rig.list.Entry(1))));
        QCOMPARE(Snapshot(folder), before);
    }

    // The hash manifest and the audit log come after the picture: when
    // they cannot be written the picture is there, and the operator is told.
    void evidenceOntoFullDisk()
    {
        const qint64 limit = 8000;
        PictureRig rig(SimModel::ZK4500s, {"--sim-pictures", "1", "--sim-picture-size", "4000"});
        AuditLog audit(rig.h.folder(), &rig.h.prompt);
        rig.h.session->Audit = &audit;
        rig.directory.ReadPictureDirectory();
        rig.list.CmdFileSelAll();
        // Both nearly full: the next line of either does not fit.
        const QString folder = rig.fetch.PictureFolder();
        QVERIFY(QDir().mkpath(folder));
        QString error;
        // Each record adds old<i>.jpg with a 64-character hash until the manifest is within 60
        // bytes of the 8000-byte limit, so the next record cannot fit while the 4000-byte picture
        // can.
        for (int i = 0; QFileInfo(QDir(folder).filePath(Manifest::FileName)).size() < limit - 60; ++i)
            QVERIFY(Manifest::Record(folder, QStringLiteral("old%1.jpg").arg(i), QString(64, QLatin1Char('0')), &error));
        while (QFileInfo(audit.Path()).size() < limit - 60)
            QVERIFY(audit.Record(QStringLiteral("x")));
        const auto before = Snapshot(folder);
        const QByteArray log = ReadAll(audit.Path());
        QSignalSpy problems(&rig.fetch, &PictureFetch::Problem);
        {
            FileSizeLimit full(limit);
            QVERIFY(rig.download.CmdCopy());
        }
        rig.h.session->Audit = nullptr;
        QCOMPARE(rig.download.SavedCount, 1);
        // The run's closing status does not pass the missing hash over.
        QCOMPARE(rig.download.UnrecordedCount, 1);
        // ... and says why, on the window, not only in the debug window.
        QVERIFY2(rig.download.Status.contains("could not be recorded") && rig.download.Status.contains(Manifest::FileName),
                 qPrintable(rig.download.Status));
        const QString path = rig.PathOf(rig.list.Entry(0));
        // The saved picture must match the first simulated picture byte for byte.
        QCOMPARE(ReadAll(path), rig.store().Bytes(rig.store().pictures.front()));
        QCOMPARE(problems.count(), 1);
        const QString problem = problems.at(0).at(0).toString();
        QVERIFY2(problem.contains("hash could not be recorded") && problem.contains(Manifest::FileName), qPrintable(problem));
        QCOMPARE(ReadAll(QDir(folder).filePath(Manifest::FileName)), before.value(Manifest::FileName));
        // Exactly one prompt, and it must name the audit log's path.
        QCOMPARE(rig.h.prompt.messages.size(), 1);
        QVERIFY2(rig.h.prompt.messages.first().contains(audit.Path()), qPrintable(rig.h.prompt.messages.first()));
        // The log keeps whole lines only.
        QCOMPARE(ReadAll(audit.Path()), log);
    }

    void manifestOntoFullDisk()
    {
        QTemporaryDir dir;
        QString error;
        // The first record goes in before any cap; under the 100-byte cap the second must be
        // refused, with the manifest's full path in the error.
        QVERIFY(Manifest::Record(dir.path(), "a.jpg", QString(64, QLatin1Char('a')), &error));
        const auto before = Snapshot(dir.path());
        {
            FileSizeLimit full(100);
            QVERIFY(!Manifest::Record(dir.path(), "b.jpg", QString(64, QLatin1Char('b')), &error));
        }
        QVERIFY2(error.contains(QDir(dir.path()).filePath(Manifest::FileName)), qPrintable(error));
        QCOMPARE(Snapshot(dir.path()), before);
    }

    void configFile_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("full disk") << false;
    }
    // Writing a .ZK4 over an older one: the older one stays whole.
    void configFile()
    {
        // The read-only row sets no size cap (RLIM_INFINITY); the full-disk row changes no
        // permissions and caps files at 40 bytes.
        QFETCH(bool, readOnly);
        if (readOnly)
            NeedPermissions();
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        const QString path = QDir(h.folder()).filePath("old.ZK4");
        QVERIFY(WriteAll(path, GoodConfig));
        const auto before = Snapshot(h.folder());
        QString written;
        {
            ReadOnly ro(readOnly ? h.folder() : QString());
            FileSizeLimit full(readOnly ? RLIM_INFINITY : 40);
            // An empty returned path means the write failed; the single prompt must name the
            // target in native separators.
            written = core.files().CmdWriteToFile(path);
        }
        QVERIFY(written.isEmpty());
        QCOMPARE(h.prompt.messages.size(), 1);
        QVERIFY2(h.prompt.messages.first().contains(QDir::toNativeSeparators(path)), qPrintable(h.prompt.messages.first()));
        QCOMPARE(Snapshot(h.folder()), before);
    }

    void cliConfigToFullDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.ZK4");
        QVERIFY(WriteAll(path, GoodConfig));
        const auto before = Snapshot(dir.path());
        CliResult r;
        {
            FileSizeLimit full(40);
            // The child process runs inside the cap's scope and is expected to fail with exit 1
            // and the path on stderr.
            r = RunCli(Sim(dir.path(), {"config", "to-file", path}));
        }
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(path), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(Snapshot(dir.path()), before);
    }

    void cliDownloadToFullDisk()
    {
        QTemporaryDir dir;
        // The first run, without a cap, prints one saved path per line; the folder of the first
        // path is the picture folder compared later.
        const CliResult first = RunCli(Sim(dir.path(), {"--sim-pictures", "2", "download", "--select", "all"}));
        QCOMPARE(first.exitCode, 0);
        const QStringList saved = first.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(saved.size(), 2);
        const QString folder = QFileInfo(saved.first()).path();
        const auto pictures = Snapshot(folder);
        const QByteArray log = ReadAll(dir.filePath(AuditLog::FileName));
        CliResult r;
        {
            FileSizeLimit full(3000);
            // The same download under a 3000-byte cap must name each path on stderr and leave both
            // the pictures and the audit log byte for byte.
            r = RunCli(Sim(dir.path(), {"--sim-pictures", "2", "download", "--select", "all"}));
        }
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        for (const QString &path : saved)
            QVERIFY2(r.err.contains(path), qPrintable(r.err));
        QCOMPARE(Snapshot(folder), pictures);
        QCOMPARE(ReadAll(dir.filePath(AuditLog::FileName)), log);
    }

    // The pictures fit, their audit lines do not: the pictures are kept,
    // the log keeps whole lines, and the script learns of it.
    void cliAuditOntoFullDisk()
    {
        const qint64 limit = 8000;
        QTemporaryDir dir;
        const QString log = dir.filePath(AuditLog::FileName);
        // The log starts 59 bytes short of the limit: 7940 bytes of 'x' plus a newline. Audit
        // lines do not fit, but each 4000-byte picture does.
        QVERIFY(WriteAll(log, QByteArray(int(limit) - 60, 'x') + '\n'));
        CliResult r;
        {
            FileSizeLimit full(limit);
            r = RunCli(Sim(dir.path(), {"--sim-pictures", "2", "--sim-picture-size", "4000", "download"}));
        }
        QVERIFY(r.finished);
        // Exit 1 even though both pictures are printed and kept whole at 4000 bytes, and the log
        // still holds only its earlier bytes.
        QCOMPARE(r.exitCode, 1);
        const QStringList saved = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(saved.size(), 2);
        for (const QString &path : saved)
            QCOMPARE(QFileInfo(path).size(), 4000);
        QVERIFY2(r.err.contains(log), qPrintable(r.err));
        QCOMPARE(ReadAll(log), QByteArray(int(limit) - 60, 'x') + '\n');
    }

    void copyPictures_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only destination") << true;
        QTest::newRow("full disk") << false;
    }
    // The Disk tab's copy stops at the first file it cannot write, names
    // it, and leaves the destination's older copy as it was.
    void copyPictures()
    {
        QFETCH(bool, readOnly);
        if (readOnly)
            NeedPermissions();
        QTemporaryDir source;
        QTemporaryDir destination;
        // 8000-byte pictures exceed the 3000-byte cap of the full-disk row; the destination's
        // a.jpg holds "older copy", which must survive.
        const QByteArray picture(8000, 'p');
        QVERIFY(WriteAll(source.filePath("a.jpg"), picture));
        QVERIFY(WriteAll(source.filePath("b.jpg"), picture));
        QVERIFY(WriteAll(destination.filePath("a.jpg"), "older copy"));
        const auto before = Snapshot(destination.path());
        ScriptedPrompt prompt;
        CopyOutcome outcome;
        {
            ReadOnly ro(readOnly ? destination.path() : QString());
            FileSizeLimit full(readOnly ? RLIM_INFINITY : 3000);
            outcome = FolderCopy::CopyFiles(source.path(), {"a.jpg", "b.jpg"}, destination.path(), prompt);
        }
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.copied, 0);
        // The copy fails on a.jpg with nothing copied, so the single prompt names a.jpg.
        QCOMPARE(outcome.failedFile, QStringLiteral("a.jpg"));
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages.first().contains("a.jpg"), qPrintable(prompt.messages.first()));
        QCOMPARE(Snapshot(destination.path()), before);
    }
};

QTEST_MAIN(TestHardeningStorage)
#include "tst_hardening_storage.moc"
