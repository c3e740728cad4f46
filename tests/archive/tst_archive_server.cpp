/*
 * Runs the command-line archive against a real radosgw with object lock and checks the bucket
 * directly through S3Client. The server's variables come from ArchiveServer::Find, which runs once
 * in initTestCase. Each test's init then skips or fails with its reason when the server is absent.
 * Most tests build a unit folder in a temporary directory, with pictures, SHA256SUMS and audit-log
 * download lines. They run "archive" or "verify" as a child process with the server environment,
 * then compare its output, the audit log and the bucket's objects. Each test uses its own serial,
 * so the object keys of one test never collide with another's in the shared bucket.
 */
#include "ArchiveServer.h"

#include "archive/FleetArchive.h"
#include "archive/S3Client.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "tests/support/CliRunner.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file compares equal only to an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Sha(const QByteArray &bytes)
{
    // A lowercase hex digest, so differing contents give readable mismatches in QCOMPARE.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The audit log's "picture archived" lines: file name -> detail, in order.
QList<QPair<QString, QString>> ArchivedLines(const QString &programFolder)
{
    QList<QPair<QString, QString>> lines;
    // Fields are split at raw tabs and not unescaped. Field 1 is the event, field 5 the file name
    // and field 7 the detail; lines with fewer than eight fields are skipped.
    for (const QByteArray &line : AuditChain::Lines(ReadAll(programFolder + "/audit.log"))) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() >= 8 && f.at(1) == "picture archived")
            lines.append({QString::fromUtf8(f.at(5)), QString::fromUtf8(f.at(7))});
    }
    return lines;
}

QStringList Pictures(const QString &folder)
{
    // Only *.jpg files, sorted by name, so SHA256SUMS and other files are left out.
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

}

// The archive against a real radosgw with object lock (one Ceph node on
// loopback, started for the test run by scripts/archive-server.sh).
class TestArchiveServer : public QObject
{
    Q_OBJECT

    ArchiveServer m_server;
    bool m_ready = false;
    bool m_skip = false;
    QString m_why;

    // RunCli waits up to three minutes by default, long enough for a whole archive run against the
    // local gateway.
    CliResult Cli(const QStringList &args, const QProcessEnvironment &env, int timeoutMs = 180000)
    {
        return RunCli(args, timeoutMs, env);
    }
    // Appends extra arguments after "archive" and always passes the server environment.
    CliResult Archive(const QString &folder, const QStringList &more = {})
    {
        return Cli(QStringList{"--folder", folder, "archive"} + more, m_server.Environment());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Looked up once. A missing server is then reported in each test by init, not here.
        m_ready = m_server.Find(&m_why, &m_skip);
    }

    void init()
    {
        if (m_ready)
            return;
        // Skip only when the packages are absent. An installed server that did not start is a
        // failure.
        if (m_skip)
            QSKIP(qPrintable(m_why));
        QFAIL(qPrintable(m_why));
    }

    // Pictures downloaded from a (simulated) unit go to the bucket locked,
    // are read back and recorded; a second run finds them all there.
    void downloadedFolderIsArchivedAndVerified()
    {
        QTemporaryDir dir;
        const QString serial = "35010001";
        // The download uses the plain system environment, because it needs no archive settings.
        const CliResult down = Cli({"--folder", dir.path(), "--simulate", "zk4500s", "--sim-serial", serial,
                                    "--sim-pictures", "6", "download"}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(down.exitCode, 0);
        const QString folder = dir.filePath("SNo" + serial);
        const QStringList pictures = Pictures(folder);
        QCOMPARE(pictures.size(), 6);

        const CliResult first = Archive(dir.path());
        QVERIFY2(first.exitCode == 0, qPrintable(first.out + first.err));
        QVERIFY2(first.out.contains("6 pictures archived, 0 already archived, 0 refused, 0 failed"), qPrintable(first.out));

        const QList<QPair<QString, QString>> archived = ArchivedLines(dir.path());
        QCOMPARE(archived.size(), 6);
        S3Client s3(m_server.Settings());
        // Every retain-until date must lie more than 3649 days ahead.
        const QDateTime soon = QDateTime::currentDateTimeUtc().addDays(3649);
        for (const QString &name : pictures) {
            const QString key = serial + "/" + name;
            const S3Response head = s3.Head(key);
            QCOMPARE(head.status, 200L);
            QCOMPARE(head.header("x-amz-object-lock-mode"), QByteArray("COMPLIANCE"));
            const QDateTime until = FleetArchive::ParseRetainUntil(head.header("x-amz-object-lock-retain-until-date"));
            QVERIFY2(until.isValid() && until > soon, head.header("x-amz-object-lock-retain-until-date"));
            const QString version = QString::fromLatin1(head.header("x-amz-version-id"));
            // The version id the server reports must appear in that picture's archived line, so
            // the log names the exact locked version.
            auto line = std::find_if(archived.begin(), archived.end(), [&](const auto &l) { return l.first == name; });
            QVERIFY(line != archived.end());
            QVERIFY2(line->second.contains("version " + version), qPrintable(line->second));
            QCOMPARE(Sha(s3.Get(key).body), Sha(ReadAll(folder + "/" + name)));
        }
        // SHA256SUMS and the audit log with its head are uploaded under the serial as exact
        // copies. The head matches the local one, which already includes the archive lines.
        QCOMPARE(s3.Get(serial + "/SHA256SUMS").body, ReadAll(folder + "/SHA256SUMS"));
        // The head in the bucket is the log's head after the archive's own lines.
        QCOMPARE(s3.Get(serial + "/audit.log.head").body, ReadAll(dir.filePath("audit.log.head")));
        QCOMPARE(s3.Get(serial + "/audit.log").body, ReadAll(dir.filePath("audit.log")));

        const QByteArray logBefore = ReadAll(dir.filePath("audit.log"));
        // A second run must skip all six pictures and leave the audit log byte for byte unchanged,
        // so skipping writes no lines.
        const CliResult second = Archive(dir.path(), {"--json"});
        QCOMPARE(second.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(second.out.toUtf8()).object();
        QCOMPARE(doc.value("ok").toBool(), true);
        QCOMPARE(doc.value("archived").toInt(), 0);
        QCOMPARE(doc.value("skipped").toInt(), 6);
        for (const QJsonValue &f : doc.value("files").toArray())
            QCOMPARE(f.toObject().value("state").toString(), QString("skipped"));
        QCOMPARE(ReadAll(dir.filePath("audit.log")), logBefore);

        const CliResult verify = Cli({"--folder", dir.path(), "verify", "--audit", "--archive"}, m_server.Environment());
        QVERIFY2(verify.exitCode == 0, qPrintable(verify.out + verify.err));
        // The one head archived by the run must lead to the local log.
        QVERIFY2(verify.out.contains("archive: 1 of 1 archived heads lead to the local log"), qPrintable(verify.out));
    }

    // What is archived stays: the server refuses to delete the version or
    // shorten its retention; a new upload under the key is only a new
    // version, and the original still reads back with its recorded hash.
    void archivedVersionCannotBeRemovedOrReplaced()
    {
        QTemporaryDir dir;
        const QString serial = "35010002";
        // Two pictures, so after the overwrite one is re-archived and the other is still found in
        // place.
        const QStringList names = MakeUnitFolder(dir.path(), serial, 2, 4000);
        QCOMPARE(Archive(dir.path()).exitCode, 0);
        S3Client s3(m_server.Settings());
        const QString key = serial + "/" + names.first();
        const QByteArray original = ReadAll(dir.filePath("SNo" + serial + "/" + names.first()));
        const QString version = QString::fromLatin1(s3.Head(key).header("x-amz-version-id"));
        QVERIFY(!version.isEmpty());

        // Deleting the exact version is refused even with the governance bypass header, because
        // the lock is in COMPLIANCE mode.
        QCOMPARE(s3.Delete(key, version).status, 403L);
        QCOMPARE(s3.Delete(key, version, {{"x-amz-bypass-governance-retention", "true"}}).status, 403L);
        const QByteArray shorter = "<Retention xmlns=\"http://s3.amazonaws.com/doc/2006-03-01/\"><Mode>COMPLIANCE</Mode>"
                                   "<RetainUntilDate>" + QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate).toLatin1()
            + "</RetainUntilDate></Retention>";
        const S3Response retention = s3.Object("PUT", key, {{"retention", ""}, {"versionId", version}}, shorter);
        // The server may answer 400 or 403; either way the retention must stay.
        QVERIFY2(retention.status == 403 || retention.status == 400, qPrintable(retention.Describe()));
        const QByteArray governance = QByteArray(shorter).replace("COMPLIANCE", "GOVERNANCE");
        // Switching to GOVERNANCE to loosen the lock must fail too.
        QVERIFY(!s3.Object("PUT", key, {{"retention", ""}, {"versionId", version}}, governance,
                           {{"x-amz-bypass-governance-retention", "true"}}).ok());

        // Someone with the keys writes other bytes under the key.
        const S3Response overwrite = s3.Put(key, "not the picture");
        QCOMPARE(overwrite.status, 200L);
        // The overwrite succeeds only as a new version, and the locked version still returns the
        // original bytes.
        QVERIFY(overwrite.header("x-amz-version-id") != version.toLatin1());
        QCOMPARE(Sha(s3.Get(key, version).body), Sha(original));

        // The next run puts the picture back on top as a new locked version.
        const CliResult again = Archive(dir.path());
        QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
        // The overwritten key's latest version no longer matches, so it is uploaded again. The
        // other picture is skipped.
        QVERIFY2(again.out.contains("1 pictures archived, 1 already archived"), qPrintable(again.out));
        QCOMPARE(Sha(s3.Get(key).body), Sha(original));
        // Afterwards the latest version and the first locked version both hold the original
        // picture.
        QCOMPARE(Sha(s3.Get(key, version).body), Sha(original));
    }

    // A picture whose bytes are not those recorded at download, or whose
    // download is not recorded, is named and not archived; the rest is.
    void modifiedOrUnrecordedPictureIsRefused()
    {
        QTemporaryDir dir;
        const QString serial = "35010003";
        const QStringList names = MakeUnitFolder(dir.path(), serial, 3, 3000);
        const QString folder = dir.filePath("SNo" + serial);
        QFile changed(folder + "/" + names.at(1));
        QVERIFY(changed.open(QIODevice::Append));
        // One extra byte makes the hash differ from the one in its download line.
        changed.write("x");
        changed.close();
        const QByteArray changedBytes = ReadAll(changed.fileName());
        // A picture with no download line in the audit log.
        QFile stray(folder + "/35010003_9999_20240316_101010.jpg");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("\xFF\xD8 not downloaded");
        stray.close();

        const CliResult r = Archive(dir.path());
        // Exit code 1 when any picture is refused, even though the others were archived.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(serial + "/" + names.at(1) + ": refused: MODIFIED"), qPrintable(r.out));
        QVERIFY2(r.out.contains("35010003_9999_20240316_101010.jpg: refused: no download of it is recorded"), qPrintable(r.out));
        QVERIFY(r.out.contains("2 pictures archived, 0 already archived, 2 refused, 0 failed"));

        S3Client s3(m_server.Settings());
        // Refused pictures never reach the bucket, and only the two accepted ones get archived
        // lines.
        QCOMPARE(s3.Head(serial + "/" + names.at(1)).status, 404L);
        QCOMPARE(s3.Head(serial + "/35010003_9999_20240316_101010.jpg").status, 404L);
        QCOMPARE(s3.Head(serial + "/" + names.at(0)).status, 200L);
        QCOMPARE(ArchivedLines(dir.path()).size(), 2);
        // Nothing local is touched.
        QCOMPARE(ReadAll(changed.fileName()), changedBytes);
        QVERIFY(stray.exists());
    }

    // A log whose chain is broken vouches for no picture: nothing is sent.
    void brokenChainRefusesTheRun()
    {
        QTemporaryDir dir;
        const QString serial = "35010004";
        const QStringList names = MakeUnitFolder(dir.path(), serial, 2, 3000);
        QByteArray log = ReadAll(dir.filePath("audit.log"));
        // The first stamp field in the log is the time from MakeUnitFolder's AuditStamp, so the
        // byte just before its tab belongs to the serial field.
        const qsizetype user = log.indexOf("\t15/03/24");
        QVERIFY(user > 0);
        // Swapping between 'Y' and 'Z' always changes the byte, whatever it was.
        log[user - 1] = log.at(user - 1) == 'Z' ? 'Y' : 'Z';  // a letter of the first line's serial field
        QFile f(dir.filePath("audit.log"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(log);
        f.close();

        const CliResult r = Archive(dir.path());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("audit.log:2 BROKEN"), qPrintable(r.err));
        S3Client s3(m_server.Settings());
        for (const QString &name : names)
            QCOMPARE(s3.Head(serial + "/" + name).status, 404L);
        // Not even the log itself is uploaded when the chain is broken.
        QCOMPARE(s3.Head(serial + "/audit.log").status, 404L);
        QCOMPARE(ArchivedLines(dir.path()).size(), 0);
    }

    // Each row sets or removes one variable for the child process and names the text stderr must
    // contain.
    void faultsAreToldAndNothingIsMarked_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("told");
        QTest::newRow("wrong secret key") << "AWS_SECRET_ACCESS_KEY" << "wrong" << "refused the keys";
        QTest::newRow("unknown access key") << "AWS_ACCESS_KEY_ID" << "NOSUCHKEY" << "refused the keys";
        QTest::newRow("bucket missing") << "VIMBROLA_ARCHIVE_BUCKET" << "no-such-bucket" << "the bucket no-such-bucket does not exist";
        QTest::newRow("bucket without object lock") << "VIMBROLA_ARCHIVE_BUCKET" << "plain-bucket" << "not a write-once bucket";
        QTest::newRow("server down") << "VIMBROLA_ARCHIVE_ENDPOINT" << "http://127.0.0.1:1" << "cannot reach the archive";
        // An empty value means remove: the access key and the secret are both taken away.
        QTest::newRow("no keys") << "AWS_ACCESS_KEY_ID" << "" << "no archive keys";
        QTest::newRow("bad retention") << "VIMBROLA_ARCHIVE_RETENTION_DAYS" << "ten" << "retention must be";
    }

    void faultsAreToldAndNothingIsMarked()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, told);
        // Built from the working settings, so the final Head looks in the real bucket whatever the
        // row broke.
        S3Client s3(m_server.Settings());
        // The plain bucket is made here without object lock. BucketAlreadyOwnedByYou is accepted,
        // so a second run of this row still works.
        if (value == "plain-bucket") {
            ArchiveSettings plain = m_server.Settings();
            plain.bucket = value;
            const S3Response made = S3Client(plain).Bucket("PUT", {});
            QVERIFY2(made.ok() || made.errorCode() == "BucketAlreadyOwnedByYou", qPrintable(made.Describe()));
        }
        QTemporaryDir dir;
        QTemporaryDir home;
        // Every row uses serial 35010005. A row that did upload would show up as 200 in the Head
        // check of that row and of the rows after it.
        const QStringList names = MakeUnitFolder(dir.path(), "35010005", 2, 2000);
        const QByteArray log = ReadAll(dir.filePath("audit.log"));
        QProcessEnvironment env = m_server.Environment();
        // With HOME pointing at an empty directory, a key missing from the environment cannot be
        // found in the user's own credentials file.
        env.insert("HOME", home.path());  // no ~/.aws/credentials to fall back on
        if (value.isEmpty()) {
            env.remove(variable);
            env.remove("AWS_SECRET_ACCESS_KEY");
        } else {
            env.insert(variable, value);
        }
        const CliResult r = Cli({"--folder", dir.path(), "archive"}, env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(told), qPrintable(r.err));
        // A failed run leaves the audit log unchanged, keeps every picture and puts nothing in the
        // bucket.
        QCOMPARE(ReadAll(dir.filePath("audit.log")), log);
        for (const QString &name : names)
            QVERIFY(QFile::exists(dir.filePath("SNo35010005/" + name)));
        QCOMPARE(s3.Head("35010005/" + names.first()).status, 404L);
    }

    // The keys may come from the standard credentials file instead.
    void keysFromTheCredentialsFile()
    {
        QTemporaryDir dir;
        QTemporaryDir home;
        MakeUnitFolder(dir.path(), "35010006", 1, 2000);
        QProcessEnvironment env = m_server.Environment();
        QDir(home.path()).mkpath(".aws");
        QFile credentials(home.filePath(".aws/credentials"));
        QVERIFY(credentials.open(QIODevice::WriteOnly));
        // [default] holds wrong keys and [depot] holds the real ones, so success shows that
        // AWS_PROFILE picked the named profile.
        credentials.write("[default]\naws_access_key_id = wrong\naws_secret_access_key = wrong\n\n[depot]\naws_access_key_id = "
                          + env.value("AWS_ACCESS_KEY_ID").toUtf8() + "\naws_secret_access_key = "
                          + env.value("AWS_SECRET_ACCESS_KEY").toUtf8() + "\n");
        credentials.close();
        // Removing the variables makes the file the only source of keys.
        env.remove("AWS_ACCESS_KEY_ID");
        env.remove("AWS_SECRET_ACCESS_KEY");
        env.insert("HOME", home.path());
        env.insert("AWS_PROFILE", "depot");
        const CliResult r = Cli({"--folder", dir.path(), "archive"}, env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY(r.out.contains("1 pictures archived"));
    }

    // A body cut short on the way does not match its Content-MD5: the server
    // refuses it and keeps nothing.
    void truncatedUploadIsRefused()
    {
        S3Client s3(m_server.Settings());
        const QByteArray whole(5000, 'p');
        // The Content-MD5 is of all 5000 bytes while only 3000 are sent.
        const S3Response r = s3.Put("35010009/cut.jpg", whole.left(3000), {{"Content-MD5", S3Client::Md5Base64(whole)}});
        QCOMPARE(r.status, 400L);
        QCOMPARE(r.errorCode(), QString("BadDigest"));
        // The refused upload leaves no object under the key.
        QCOMPARE(s3.Head("35010009/cut.jpg").status, 404L);
    }

    // The gateway stops in the middle of a run: the run says so and ends;
    // once it is back, the next run archives the rest, and every picture is
    // recorded as archived exactly once.
    void serverStoppedMidRunIsResumed()
    {
        QTemporaryDir dir;
        const QString serial = "35010007";
        // 300 pictures of 20000 bytes keep the run going long enough to stop the gateway in the
        // middle.
        const QStringList names = MakeUnitFolder(dir.path(), serial, 300, 20000);
        QProcess run;
        run.setProcessEnvironment(m_server.Environment());
        run.start(CliPath(), {"--folder", dir.path(), "archive"});
        QVERIFY(run.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms until at least three pictures are recorded, the process ends, or two
        // minutes pass.
        while (ArchivedLines(dir.path()).size() < 3 && run.state() == QProcess::Running && waited.elapsed() < 120000)
            QTest::qWait(20);
        QVERIFY(m_server.Gateway(false));
        // The results are kept and the gateway restarted before anything is asserted. A failed
        // QVERIFY returns at once, and this order keeps the gateway from staying down for the
        // tests that follow.
        const bool stopped = run.waitForFinished(180000);
        const bool restarted = m_server.Gateway(true);
        QVERIFY(stopped);
        QVERIFY(restarted);
        const QString err = QString::fromUtf8(run.readAllStandardError());
        QVERIFY2(run.exitCode() == 1, qPrintable(err));
        QVERIFY2(err.contains("stopped answering"), qPrintable(err));
        const int before = ArchivedLines(dir.path()).size();
        // Some pictures were archived before the stop, and not all of them.
        QVERIFY2(before >= 3 && before < names.size(), qPrintable(QString::number(before)));

        const CliResult again = Archive(dir.path());
        QVERIFY2(again.exitCode == 0, qPrintable(again.out + again.err));
        QStringList recorded;
        for (const auto &line : ArchivedLines(dir.path()))
            recorded << line.first;
        // The sorted names equal MakeUnitFolder's list, which is already in name order. Equal
        // sizes and equal lists mean every picture was recorded exactly once.
        QCOMPARE(recorded.size(), names.size());
        recorded.sort();
        QCOMPARE(recorded, names);
    }

    // Lines cut off the end of the log after archiving, with the head beside
    // it made to match, pass the local check but not the archived heads.
    void verifyArchiveCatchesALogCutShort()
    {
        QTemporaryDir dir;
        const QString serial = "35010008";
        MakeUnitFolder(dir.path(), serial, 2, 2000);
        QCOMPARE(Archive(dir.path()).exitCode, 0);
        const QByteArray log = ReadAll(dir.filePath("audit.log"));
        const QList<QByteArray> lines = AuditChain::Lines(log);
        QByteArray cut;
        // Keeps every line but the last.
        for (int i = 0; i + 1 < lines.size(); ++i)
            cut += lines.at(i) + '\n';
        QFile f(dir.filePath("audit.log"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cut);
        f.close();
        // Whoever cuts the log rewrites the head beside it and the copy the
        // workstation keeps of it as well: only the archive still knows.
        for (const QString &path : {dir.filePath("audit.log.head"), AuditLog(dir.path()).WitnessPath()}) {
            QString error;
            QVERIFY2(AuditChain::HeadOf(cut).WriteFile(path, &error), qPrintable(error));
        }

        const CliResult local = Cli({"--folder", dir.path(), "verify", "--audit"}, m_server.Environment());
        // The local check alone accepts the shortened log.
        QCOMPARE(local.exitCode, 0);
        const CliResult r = Cli({"--folder", dir.path(), "verify", "--audit", "--archive"}, m_server.Environment());
        QCOMPARE(r.exitCode, 1);
        // The archived head counts one line more than the local log, and the message gives both
        // counts.
        QVERIFY2(r.out.contains(QString("the local log has %1 lines, the archived head %2: lines were removed")
                                    .arg(lines.size() - 1)
                                    .arg(lines.size())),
                 qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestArchiveServer)
#include "tst_archive_server.moc"
