#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "pictures/Manifest.h"
#include "print/EvidenceExport.h"
#include "tests/support/CliRunner.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Output of a standard tool run in folder; *code its exit code.
QString Tool(const QString &program, const QStringList &args, const QString &folder = QString(), int *code = nullptr)
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    if (code)
        *code = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A unit's picture folder with three downloaded pictures (their hashes in
// SHA256SUMS, their downloads in the audit log, one also printed), the
// second changed since.
struct Evidence
{
    Evidence() : log(dir.path())
    {
        folder = dir.filePath("SNo35012345");
        QDir().mkpath(folder);
        for (int i = 1; i <= 3; ++i) {
            const QString name = QStringLiteral("35012345 %1 20240315 1432%2 6 001 TAXI 7.jpg")
                                     .arg(i, 8, 10, QLatin1Char('0'))
                                     .arg(i, 4, 10, QLatin1Char('0'));
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(QColor(40 * i, 90, 200));
            const QString path = folder + "/" + name;
            image.save(path, "JPEG");
            const QString sha = Manifest::FileSha256(path);
            QString error;
            Manifest::Record(folder, name, sha, &error);
            log.Record(AuditStamp{"35012345", "15/03/24 14:40:00"}, AuditLog::Downloaded, name, sha);
            log.Record(AuditStamp{"35012345", "15/03/24 14:40:01"}, AuditLog::ConfigWritten);
            paths << path;
        }
        log.Record(AuditStamp{"35012345", ""}, AuditLog::Printed, QFileInfo(paths.at(0)).fileName(), QString(), "from disk");
        // The second picture changed after its download.
        QImage changed(paths.at(1));
        changed.setPixelColor(5, 5, Qt::red);
        changed.save(paths.at(1), "JPEG");
    }

    QTemporaryDir dir;
    AuditLog log;
    QString folder;
    QStringList paths;
};

}

// An evidence export: the pictures, SHA256SUMS with the hashes of their
// download, the whole audit log with its head, the lines about them, and a
// PDF of their pages and a summary; a changed picture marked "MODIFIED".
class TestEvidenceExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threePicturesOneModified()
    {
        Evidence e;
        const QByteArray logBefore = Read(e.log.Path());
        const QString out = e.dir.filePath("export");
        EvidenceExport run(e.log);
        QVERIFY2(run.Run(e.paths, out), qPrintable(run.Error()));
        QCOMPARE(run.ModifiedCount(), 1);

        // The three pictures, byte for byte.
        for (const QString &path : e.paths)
            QCOMPARE(Read(out + "/" + QFileInfo(path).fileName()), Read(path));

        // sha256sum accepts the two untouched ones and not the changed one.
        int code = 0;
        const QString checked = Tool("sha256sum", {"-c", "SHA256SUMS"}, out, &code);
        QVERIFY(code != 0);
        QCOMPARE(checked.count(": OK"), 2);
        QCOMPARE(checked.count(": FAILED"), 1);
        QVERIFY(checked.contains(QFileInfo(e.paths.at(1)).fileName() + ": FAILED"));

        // The log as it stood, with its head: the chain checks.
        QCOMPARE(Read(out + "/audit.log"), logBefore);
        const std::optional<AuditHead> head = AuditHead::ReadIn(out);
        QVERIFY(head);
        QCOMPARE(head->lines, 7);
        QVERIFY(AuditChain::Check(Read(out + "/audit.log"), head).ok);

        // The lines about the pictures by number: three downloads, one print.
        const QList<QByteArray> about = AuditChain::Lines(Read(out + "/audit-lines.txt"));
        QCOMPARE(about.size(), 4);
        const QList<QByteArray> logLines = AuditChain::Lines(logBefore);
        for (const QByteArray &line : about) {
            const int number = line.left(line.indexOf('\t')).toInt();
            QCOMPARE(line.mid(line.indexOf('\t') + 1), logLines.at(number - 1));
        }
        QCOMPARE(about.at(0).left(2), QByteArray("1\t"));
        QCOMPARE(about.at(3).left(2), QByteArray("7\t"));

        // One page per picture and a summary; the mark on the changed one only.
        const QString pdf = out + "/evidence.pdf";
        QVERIFY(Tool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+4\\n")));
        auto page = [&](int n) { return Tool("pdftotext", {"-f", QString::number(n), "-l", QString::number(n), pdf, "-"}); };
        QVERIFY(!page(1).contains("MODIFIED"));
        QVERIFY(page(2).contains("MODIFIED"));
        QVERIFY(!page(3).contains("MODIFIED"));
        const QString summary = page(4).simplified().remove(' ');
        QVERIFY2(summary.contains("MODIFIED"), qPrintable(summary));
        QVERIFY(summary.contains("35012345"));
        for (const QString &path : e.paths) {
            QVERIFY2(summary.contains(Manifest::FileSha256(path)), qPrintable(summary));
            QVERIFY(summary.contains(Manifest::Read(e.folder).value(QFileInfo(path).fileName())));
        }
        QVERIFY(summary.contains(QString::fromLatin1(head->lastSha256)));
        QVERIFY(summary.contains(AuditLog::UserName().remove(' ')));

        // The export is one line of the log; its pages are not printing.
        const QList<QByteArray> after = AuditChain::Lines(Read(e.log.Path()));
        QCOMPARE(after.size(), 8);
        QCOMPARE(after.last().split('\t').at(1), QByteArray(AuditLog::EvidenceExported));
        QCOMPARE(after.last().split('\t').at(6), Manifest::FileSha256(pdf).toLatin1());
        QVERIFY(AuditChain::Check(Read(e.log.Path()), AuditHead::ReadIn(e.dir.path())).ok);
    }

    void onlyIntoANewFolder()
    {
        Evidence e;
        const QString out = e.dir.filePath("used");
        QDir().mkpath(out);
        QFile(out + "/x").open(QIODevice::WriteOnly);
        EvidenceExport run(e.log);
        QVERIFY(!run.Run(e.paths, out));
        QVERIFY(run.Error().contains(out));
        QCOMPARE(AuditChain::Lines(Read(e.log.Path())).size(), 7);
        // A picture that is not there: named, nothing claimed for it.
        QVERIFY(run.Run({e.folder + "/missing.jpg"}, e.dir.filePath("new")));
        QCOMPARE(run.ProblemCount(), 1);
        QCOMPARE(run.Pictures().first().state, ExportedPicture::State::Missing);
        QVERIFY(!QFile::exists(e.dir.filePath("new/missing.jpg")));
        QCOMPARE(Read(e.dir.filePath("new/SHA256SUMS")), QByteArray());
    }

    // Someone draws on a picture and writes its new hash into SHA256SUMS;
    // someone else plants a picture with a line of its own; a third line
    // alone is changed. The audit log still holds the hashes of the
    // downloads: verify and export name each, and exit 1.
    void editedPictureAndItsManifestLine()
    {
        Evidence e;
        const QString edited = QFileInfo(e.paths.at(0)).fileName();
        QImage image(e.paths.at(0));
        image.setPixelColor(9, 9, Qt::green);
        QVERIFY(image.save(e.paths.at(0), "JPEG"));
        QString error;
        QVERIFY(Manifest::Record(e.folder, edited, Manifest::FileSha256(e.paths.at(0)), &error));
        const QString planted = "35012345 00000099 20240316 10000000 2 001 TAXI 9.jpg";
        QImage(16, 16, QImage::Format_RGB32).save(e.folder + "/" + planted, "JPEG");
        QVERIFY(Manifest::Record(e.folder, planted, Manifest::FileSha256(e.folder + "/" + planted), &error));
        const QString third = QFileInfo(e.paths.at(2)).fileName();
        QVERIFY(Manifest::Record(e.folder, third, QString(64, 'a'), &error));
        // sha256sum alone is content with the edited picture.
        int code = -1;
        QVERIFY(Tool("sha256sum", {"-c", "SHA256SUMS"}, e.folder, &code).contains(edited + ": OK"));

        CliResult r = RunCli({"--folder", e.dir.path(), "verify", e.folder});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(edited + ": MODIFIED, manifest altered\n"), qPrintable(r.out));
        QVERIFY2(r.out.contains(planted + ": not in the audit log\n"), qPrintable(r.out));
        QVERIFY2(r.out.contains(third + ": manifest altered\n"), qPrintable(r.out));
        QVERIFY2(r.out.contains(QFileInfo(e.paths.at(1)).fileName() + ": MODIFIED\n"), qPrintable(r.out));

        const QString out = e.dir.filePath("export");
        r = RunCli(QStringList{"--folder", e.dir.path(), "export", e.paths.at(0), e.folder + "/" + planted, e.paths.at(2),
                               "--out", out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(edited + ": MODIFIED, MANIFEST ALTERED\n"), qPrintable(r.out));
        QVERIFY2(r.out.contains(planted + ": NOT IN THE AUDIT LOG\n"), qPrintable(r.out));
        QVERIFY2(r.out.contains(third + ": MANIFEST ALTERED\n"), qPrintable(r.out));
        // The export's SHA256SUMS holds the hashes of the downloads; the
        // planted picture has none.
        const QMap<QString, QString> sums = Manifest::Read(out);
        QCOMPARE(sums.size(), 2);
        QVERIFY(sums.value(edited) != Manifest::FileSha256(e.paths.at(0)));
        QCOMPARE(sums.value(third), Manifest::FileSha256(e.paths.at(2)));
        const QString summary = Tool("pdftotext", {out + "/evidence.pdf", "-"}).simplified().remove(' ');
        QVERIFY2(summary.contains("SHA-256atdownload(auditlog):" + sums.value(edited)), qPrintable(summary));
        // And verify of the export itself, against the log it carries.
        r = RunCli({"--folder", e.dir.path(), "verify", out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(edited + ": MODIFIED"), qPrintable(r.out));
        QVERIFY2(r.out.contains(third + ": OK\n"), qPrintable(r.out));
    }

    // Export needs no unit and takes the serial from the pictures: none
    // attached, two attached (another serial), and a picture missing, which
    // is named while the rest is exported into a consistent folder.
    void exportWithoutTheUnit_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::newRow("no unit") << QStringList();
        QTest::newRow("two units") << QStringList{"--simulate", "zk4500s,qv3", "--sim-serial", "35099999"};
    }
    void exportWithoutTheUnit()
    {
        QFETCH(QStringList, units);
        Evidence e;
        const QString out = e.dir.filePath("export");
        // Downloaded, then lost.
        const QString missing = e.paths.at(1);
        QVERIFY(QFile::remove(missing));
        CliResult r = RunCli(QStringList{"--folder", e.dir.path()} + units
                             + QStringList{"export", e.paths.at(0), missing, e.paths.at(2), "--out", out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QFileInfo(missing).fileName() + ": MISSING (not exported: no such file)"),
                 qPrintable(r.out + r.err));
        QVERIFY2(r.err.contains("2 of 3 pictures exported"), qPrintable(r.err));
        // What the folder holds, its SHA256SUMS lists, and sha256sum agrees.
        int code = -1;
        const QString checked = Tool("sha256sum", {"-c", "SHA256SUMS"}, out, &code);
        QCOMPARE(code, 0);
        QCOMPARE(checked.count(": OK"), 2);
        QCOMPARE(QDir(out).entryList({"*.jpg"}, QDir::Files).size(), 2);
        // The export's line names the pictures' unit and this workstation.
        const QList<QByteArray> lines = AuditChain::Lines(Read(e.log.Path()));
        const QList<QByteArray> last = lines.last().split('\t');
        QCOMPARE(last.at(1), QByteArray(AuditLog::EvidenceExported));
        QCOMPARE(last.at(3), QByteArray("35012345"));
        QVERIFY2(last.at(7).contains(QSysInfo::machineHostName().toUtf8()), last.at(7).constData());
        // A rerun into a fresh folder works as well.
        r = RunCli(QStringList{"--folder", e.dir.path()} + units + QStringList{"export", e.paths.at(0), "--out", out + "2"});
        QCOMPARE(r.exitCode, 0);
    }

    // The log handed over is checked: a middle line deleted, or the log and
    // its head deleted, is marked on the first page and in the exit code.
    void exportChecksTheLogItHandsOver_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("middle line deleted") << "middle";
        QTest::newRow("log and head deleted") << "both";
    }
    void exportChecksTheLogItHandsOver()
    {
        QFETCH(QString, change);
        Evidence e;
        if (change == "middle") {
            QList<QByteArray> lines = AuditChain::Lines(Read(e.log.Path()));
            lines.removeAt(3);
            QFile f(e.log.Path());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (const QByteArray &line : lines)
                f.write(line + '\n');
        } else {
            QVERIFY(QFile::remove(e.log.Path()));
            QVERIFY(QFile::remove(e.log.HeadPath()));
        }
        const QString out = e.dir.filePath("export");
        const CliResult r = RunCli({"--folder", e.dir.path(), "export", e.paths.at(0), "--out", out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("the audit log does not hold"), qPrintable(r.err));
        const QString first = Tool("pdftotext", {"-f", "1", "-l", "1", out + "/evidence.pdf", "-"});
        QVERIFY2(first.contains("AUDIT LOG BROKEN"), qPrintable(first));
        // The picture itself is marked too: the log that recorded it is gone
        // or no longer agrees.
        if (change == "both")
            QVERIFY2(r.out.contains(": NO AUDIT LOG"), qPrintable(r.out));
    }

    // Trigger codes of one, two and three digits: every page reads the
    // picture's data by the name's fields, the export's and print-page's.
    void triggerCodesOfSeveralDigits()
    {
        QTemporaryDir dir;
        AuditLog log(dir.path());
        const QString folder = dir.filePath("SNo35012345");
        QDir().mkpath(folder);
        const QList<QPair<QString, QString>> codes = {
            {"9", "Toplight OFF"}, {"10", "Unknown Trigger"}, {"205", "Unknown Trigger"}, {"242", "Unknown Trigger"}};
        QStringList paths;
        for (const auto &[code, text] : codes) {
            const QString name = "35012345 000000" + code.rightJustified(2, '0').right(2) + " 20240315 14320000 " + code
                + " 001 " + QString("1 TX 4711").leftJustified(20) + " " + QString("Night").leftJustified(20) + "CH.jpg";
            QImage image(64, 48, QImage::Format_RGB32);
            image.fill(Qt::gray);
            QVERIFY(image.save(folder + "/" + name, "JPEG"));
            const QString sha = Manifest::FileSha256(folder + "/" + name);
            QString error;
            QVERIFY(Manifest::Record(folder, name, sha, &error));
            log.Record(AuditStamp{"35012345", ""}, AuditLog::Downloaded, name, sha);
            paths << folder + "/" + name;
        }
        const QString out = dir.filePath("export");
        CliResult r = RunCli(QStringList{"--folder", dir.path(), "export"} + paths + QStringList{"--out", out});
        QCOMPARE(r.exitCode, 0);
        for (int i = 0; i < codes.size(); ++i) {
            const QString page = Tool("pdftotext", {"-f", QString::number(i + 1), "-l", QString::number(i + 1),
                                                    out + "/evidence.pdf", "-"}).simplified();
            QVERIFY2(page.contains(codes.at(i).second), qPrintable(page));
            QVERIFY2(!page.contains("Emergency") && !page.contains("Door Open"), qPrintable(page));
            QVERIFY2(page.contains("1 TX 4711") && !page.contains(" 1 TX 4711 1") , qPrintable(page));
            // print-page: the same data, and the picture's SHA-256 line.
            const QString pdf = dir.filePath(QString("page%1.pdf").arg(i));
            r = RunCli({"--folder", dir.path(), "print-page", paths.at(i), "--pdf", pdf});
            QCOMPARE(r.exitCode, 0);
            const QString printed = Tool("pdftotext", {pdf, "-"}).simplified();
            QVERIFY2(printed.contains(codes.at(i).second) && printed.contains("1 TX 4711"), qPrintable(printed));
            QVERIFY2(printed.contains("SHA-256 " + Manifest::FileSha256(paths.at(i)).left(16)), qPrintable(printed));
        }
    }

    // Bare names follow the rule of every other file argument: pictures and
    // the export folder are the program folder's, whatever the current
    // directory; a name with a "/" is used where it is.
    void bareNamesBelongToTheProgramFolder()
    {
        Evidence e;
        QStringList bare;
        for (const QString &path : e.paths)
            bare << QFileInfo(path).fileName();
        const CliResult r = RunCli(QStringList{"--folder", e.dir.path(), "export"} + bare + QStringList{"--out", "handed-over"});
        QCOMPARE(r.exitCode, 1); // one picture was changed after download
        for (const QString &name : bare)
            QVERIFY2(QFile::exists(e.dir.filePath("handed-over/" + name)), qPrintable(r.out + r.err));
        QVERIFY(r.out.contains(bare.at(1) + ": MODIFIED"));
        QVERIFY(!r.out.contains("MISSING"));
        QVERIFY(!QFileInfo::exists(QDir::current().filePath("handed-over")));
    }

    void cliExportAndVerify()
    {
        Evidence e;
        const QString out = e.dir.filePath("cli-export");
        CliResult r = RunCli(QStringList{"--folder", e.dir.path(), "--simulate", "zk4500s", "export"} + e.paths
                             + QStringList{"--out", out});
        // Made, but a picture is not as downloaded: the script learns it.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QFileInfo(e.paths.at(1)).fileName() + ": MODIFIED"), qPrintable(r.out + r.err));
        QVERIFY(QFile::exists(out + "/evidence.pdf"));

        r = RunCli({"--folder", e.dir.path(), "--simulate", "zk4500s", "verify", "--audit"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("OK, 8 lines"), qPrintable(r.out));
        // The export's own copy checks too.
        r = RunCli({"--folder", e.dir.path(), "--simulate", "zk4500s", "verify", "--audit", out + "/audit.log"});
        QCOMPARE(r.exitCode, 0);

        // Line 4 changed: line 5 holds its hash and says so.
        QList<QByteArray> lines = AuditChain::Lines(Read(e.log.Path()));
        lines[3].replace("configuration", "konfiguration");
        QByteArray changed;
        for (const QByteArray &line : lines)
            changed += line + '\n';
        QFile f(e.log.Path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(changed);
        f.close();
        r = RunCli({"--folder", e.dir.path(), "--simulate", "zk4500s", "verify", "--audit"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("audit.log:5: BROKEN"), qPrintable(r.out));

        // The last line cut off: only the head shows it.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray &line : Read(out + "/audit.log").split('\n').mid(0, 7))
            f.write(line + '\n');
        f.close();
        r = RunCli({"--folder", e.dir.path(), "--simulate", "zk4500s", "verify", "--audit"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains("audit.log:8: BROKEN") && r.out.contains("removed from the end"), qPrintable(r.out));
    }
};

QTEST_MAIN(TestEvidenceExport)
#include "tst_evidence_export.moc"
