/*
 * Checks, with no server, the archive pieces that are pure functions or local files. These are
 * query and key encoding for signing, parsing of retain-until dates, the serial in a unit folder
 * path, reading hashes and the chain back from the audit log, field unescaping, the credentials
 * file, and how settings combine stored values, environment variables and profiles. Several slots
 * set process environment variables and unset them again before returning. That matters because
 * later slots in the same process load settings from the same environment.
 */
#include "archive/ArchiveAuditReader.h"
#include "archive/ArchiveSettings.h"
#include "archive/FleetArchive.h"
#include "archive/S3Client.h"
#include "device/AuditLog.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The archive's parts that need no server: how requests are written for
// the signature, how the audit log is read, where settings and keys come from.
class TestArchiveParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // EncodeQuery sorts parameters by name and percent-encodes '/', '+' and space. A parameter
    // with no value still gets its '='.
    void queryIsSortedAndEncoded()
    {
        // curl signs the query as written; the server signs it canonical.
        QCOMPARE(S3Client::EncodeQuery({{"versions", ""}, {"prefix", "35012345/audit.log.head"}}),
                 QByteArray("prefix=35012345%2Faudit.log.head&versions="));
        // The order given is reversed here, and "a+b c" becomes a%2Bb%20c, so '+' is not taken as
        // a space.
        QCOMPARE(S3Client::EncodeQuery({{"versionId", "a+b c"}, {"retention", ""}}),
                 QByteArray("retention=&versionId=a%2Bb%20c"));
        // EncodeKey keeps '/' as the path separator and leaves '-', '_', '.' and '~' alone, while
        // space and '@' are escaped.
        QCOMPARE(S3Client::EncodeKey("SNoFAIL _60@1-2/a b~x.jpg"), QByteArray("SNoFAIL%20_60%401-2/a%20b~x.jpg"));
    }

    // Only UTC times written with a trailing Z are accepted, with or without a fractional part.
    // Anything else gives an invalid QDateTime rather than a guessed time.
    void retainUntilDates()
    {
        QCOMPARE(FleetArchive::ParseRetainUntil("2036-12-13T11:14:43Z"),
                 QDateTime(QDate(2036, 12, 13), QTime(11, 14, 43), Qt::UTC));
        // Nine fractional digits of zeros still parse to the whole second.
        QCOMPARE(FleetArchive::ParseRetainUntil("2027-01-01T00:00:00.000000000Z"),
                 QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(!FleetArchive::ParseRetainUntil("").isValid());
        // An explicit offset is refused even though it names a real instant.
        QVERIFY(!FleetArchive::ParseRetainUntil("2027-01-01T00:00:00+02:00").isValid());
        QVERIFY(!FleetArchive::ParseRetainUntil("tomorrow, noon Z").isValid());
    }

    // SerialOf takes the text after "SNo" in the last path component. A folder without that
    // prefix, or with nothing after it, gives an empty serial.
    void serialOfUnitFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("serial");
        QTest::newRow("unit") << "/home/op/Vimbrola/SNo35012345" << "35012345";
        QTest::newRow("trailing slash") << "/home/op/Vimbrola/SNo35012345/" << "35012345";
        // A serial may hold spaces, '@' and '-'; the whole remainder is returned as is.
        QTest::newRow("no serial, by bus place") << "SNoFAIL _60@1-2" << "FAIL _60@1-2";
        QTest::newRow("not a unit folder") << "/tmp/pictures" << "";
        QTest::newRow("bare prefix") << "/tmp/SNo" << "";
    }
    void serialOfUnitFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, serial);
        QCOMPARE(FleetArchive::SerialOf(folder), serial);
    }

    // A picture's truth is its last download line; archive lines are read
    // back with their escapes undone; a changed line breaks the chain.
    void auditLogIsRead()
    {
        QTemporaryDir dir;
        AuditLog log(dir.path());
        // Three distinct 64-character hex-length strings make it easy to tell which line a hash
        // came from.
        const QString a(64, 'a'), b(64, 'b'), c(64, 'c');
        QVERIFY(log.Record(AuditStamp{"35012345", ""}, AuditLog::Downloaded, "p1.jpg", a));
        // A Printed line with another hash must not count as the picture's download.
        QVERIFY(log.Record(AuditStamp{"35012345", ""}, AuditLog::Printed, "p1.jpg", c));
        // A second download of p1.jpg replaces the first, so the reader must keep b, not a.
        QVERIFY(log.Record(AuditStamp{"35012345", ""}, AuditLog::Downloaded, "p1.jpg", b));
        // The tab in the name is escaped on write and must come back as a real tab.
        QVERIFY(log.Record(AuditStamp{"35012345", ""}, AuditLog::Downloaded, "tab\there.jpg", a));
        // The extra "v1" detail rides along with the Archived line; archived maps the name to its
        // hash b.
        QVERIFY(log.Record(AuditStamp{"35012345", ""}, ArchiveAuditReader::Archived, "p1.jpg", b, "v1"));
        const ArchiveAuditReader::Reading r = ArchiveAuditReader::Read(dir.path());
        QVERIFY(r.readable);
        QVERIFY2(r.chain.ok, qPrintable(r.chain.problem));
        QCOMPARE(r.downloaded.value("p1.jpg"), b);
        QCOMPARE(r.downloaded.value("tab\there.jpg"), a);
        // Two names, because the three p1.jpg download lines collapse to one entry.
        QCOMPARE(r.downloaded.size(), 2);
        QCOMPARE(r.archived.value("p1.jpg"), b);

        QFile file(log.Path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes.replace("p1.jpg", "p2.jpg");
        // The replacement has the same length, so writing from offset 0 overwrites the file
        // exactly.
        file.seek(0);
        file.write(bytes);
        file.close();
        const ArchiveAuditReader::Reading broken = ArchiveAuditReader::Read(dir.path());
        QVERIFY(!broken.chain.ok);
        QCOMPARE(broken.chain.line, 2);
    }

    void unescape()
    {
        QCOMPARE(AuditChain::Field("time\ta\\tb\\nc\\\\d\\u0007e", 1), QString("a\tb\nc\\d\ae"));
        // Escape followed by Field must round-trip a tab, a backslash and U+2028 unchanged.
        QCOMPARE(AuditChain::Field("time\t" + AuditLog::Escape("x\t\\y\u2028z").toUtf8(), 1), QString("x\t\\y\u2028z"));
    }

    void credentialsFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("credentials"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Covers a comment line, upper-case key names, indentation and spaces around '=', and a
        // secret that itself contains '='. The [half] profile has only an access key id.
        f.write("# keys\n[default]\naws_access_key_id=AKDEFAULT\naws_secret_access_key = sdefault\n"
                "[depot-3]\n  AWS_ACCESS_KEY_ID = AKDEPOT\naws_secret_access_key = s/depot+3=\naws_session_token = tok\n"
                "[half]\naws_access_key_id = AKHALF\n");
        f.close();
        QString key, secret, token;
        // Only the text after the first '=' is the value, so "s/depot+3=" keeps its trailing '='.
        QVERIFY(ArchiveSettings::ReadCredentials(f.fileName(), "depot-3", &key, &secret, &token));
        QCOMPARE(key, QString("AKDEPOT"));
        QCOMPARE(secret, QString("s/depot+3="));
        QCOMPARE(token, QString("tok"));
        key.clear(), secret.clear(), token.clear();
        QVERIFY(ArchiveSettings::ReadCredentials(f.fileName(), "default", &key, &secret, &token));
        QCOMPARE(key, QString("AKDEFAULT"));
        key.clear(), secret.clear();
        // A profile without a secret is refused, not half-filled.
        QVERIFY(!ArchiveSettings::ReadCredentials(f.fileName(), "half", &key, &secret, &token));
        QVERIFY(!ArchiveSettings::ReadCredentials(f.fileName(), "none", &key, &secret, &token));
        // A missing file is a plain false.
        QVERIFY(!ArchiveSettings::ReadCredentials(dir.filePath("missing"), "default", &key, &secret, &token));
    }

    // Where the keys came from is told to the operator when the archive
    // refuses them: the variables, or the profile and its file.
    void keysTellWhereTheyCameFrom()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("credentials"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[depot-3]\naws_access_key_id = AKDEPOT\naws_secret_access_key = sdepot\n[half]\naws_access_key_id = AK\n");
        f.close();
        // A token left over from the caller's environment would otherwise join the keys.
        qunsetenv("AWS_SESSION_TOKEN");
        qputenv("AWS_ACCESS_KEY_ID", "AK");
        qputenv("AWS_SECRET_ACCESS_KEY", "SK");
        qputenv("AWS_SHARED_CREDENTIALS_FILE", f.fileName().toLocal8Bit());
        qputenv("AWS_PROFILE", "depot-3");
        // With both variables set they win over the profile named in AWS_PROFILE.
        ArchiveSettings s = ArchiveSettings::Load(nullptr);
        QCOMPARE(s.accessKey, QString("AK"));
        QCOMPARE(s.keysFrom, QString("AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY"));
        qunsetenv("AWS_ACCESS_KEY_ID");
        qunsetenv("AWS_SECRET_ACCESS_KEY");
        // With the variables gone, the profile in the file named by AWS_SHARED_CREDENTIALS_FILE
        // supplies the keys, and keysFrom names both the profile and the file.
        s = ArchiveSettings::Load(nullptr);
        QCOMPARE(s.accessKey, QString("AKDEPOT"));
        QCOMPARE(s.keysFrom, QString("profile [depot-3] of %1").arg(f.fileName()));
        qputenv("AWS_PROFILE", "half");
        // The [half] profile lacks a secret, so no keys are loaded and keysFrom is empty.
        s = ArchiveSettings::Load(nullptr);
        QCOMPARE(s.keysFrom, QString());
        // Endpoint and bucket are set so the only thing Problem can report is the missing keys.
        s.endpoint = "https://archive.depot.example";
        s.bucket = "fleet";
        QCOMPARE(s.Problem(), QString("no archive keys: set AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY, or put them in "
                                      "~/.aws/credentials"));
        // Restores the environment so later slots do not load keys from this temporary file.
        qunsetenv("AWS_SHARED_CREDENTIALS_FILE");
        qunsetenv("AWS_PROFILE");
    }

    // The environment wins over the stored settings; keys are never stored.
    void settingsAndEnvironment()
    {
        QTemporaryDir dir;
        QSettings store(dir.filePath("s.conf"), QSettings::IniFormat);
        // Stored values are strings, as an INI file holds them; retention "30" must load as the
        // number 30.
        store.setValue("Archive/Endpoint", "https://archive.depot.example");
        store.setValue("Archive/Bucket", "fleet");
        store.setValue("Archive/RetentionDays", "30");
        // The environment bucket must override the stored "fleet", while the stored endpoint is
        // still used.
        qputenv("VIMBROLA_ARCHIVE_BUCKET", "fleet-2");
        qputenv("AWS_REGION", "eu-central-1");
        qputenv("AWS_ACCESS_KEY_ID", "AK");
        qputenv("AWS_SECRET_ACCESS_KEY", "SK");
        ArchiveSettings s = ArchiveSettings::Load(&store);
        QCOMPARE(s.endpoint, QString("https://archive.depot.example"));
        QCOMPARE(s.bucket, QString("fleet-2"));
        QCOMPARE(s.region, QString("eu-central-1"));
        QCOMPARE(s.retentionDays, 30);
        QCOMPARE(s.accessKey, QString("AK"));
        QCOMPARE(s.Problem(), QString());
        // Store writes the loaded values back; the file must then hold fleet-2 but never the
        // secret SK.
        s.Store(store);
        store.sync();
        QFile written(dir.filePath("s.conf"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll();
        QVERIFY(text.contains("fleet-2"));
        QVERIFY(!text.contains("SK"));

        // Each of these must be rejected: a scheme other than http or https, a path after the
        // host, no scheme, no host, and credentials inside the URL.
        for (const char *endpoint : {"ftp://x", "https://host/bucket", "archive.example", "https://",
                                     "https://AK:SK@archive.example"}) {
            s.endpoint = endpoint;
            QVERIFY2(!s.Problem().isEmpty(), endpoint);
        }
        s.endpoint = "http://127.0.0.1:8080";
        // Upper case and '_' make the bucket name fail the S3 naming rules.
        s.bucket = "Fleet_Archive";
        QVERIFY(s.Problem().contains("not a valid S3 bucket name"));
        s.bucket = "fleet";
        // Zero retention days is rejected.
        s.retentionDays = 0;
        QVERIFY(s.Problem().contains("retention"));
        // Unset before returning so nothing leaks into later slots.
        qunsetenv("VIMBROLA_ARCHIVE_BUCKET");
        qunsetenv("AWS_REGION");
        qunsetenv("AWS_ACCESS_KEY_ID");
        qunsetenv("AWS_SECRET_ACCESS_KEY");
    }
};

QTEST_GUILESS_MAIN(TestArchiveParts)
#include "tst_archive_parts.moc"
