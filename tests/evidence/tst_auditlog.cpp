/*
 * Tests the append-only audit.log: each test builds an AuditLog over a temporary folder, records
 * events, then reads the file back as tab-separated lines. Clock and UnitShown are replaced by
 * lambdas, so the time and unit stamp are fixed and the fields can be compared byte for byte. The
 * escape tests check that text with tabs, line breaks or control characters still yields one line
 * of nine fields. The last test puts a folder where the file should be, to force failed writes and
 * count the messages shown.
 */
#include "device/AuditLog.h"
#include "tests/support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

// audit.log: lines only ever added, fields that cannot break a line, and a
// log that cannot be written told once without stopping anything.
class TestAuditLog : public QObject
{
    Q_OBJECT

private:
    // Returns the file's lines without the empty piece that split() leaves after the final
    // newline. A file that cannot be opened gives an empty list, so a size check then fails
    // instead of crashing.
    static QList<QByteArray> Lines(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private Q_SLOTS:
    void fieldsInOrder()
    {
        QTemporaryDir dir;
        AuditLog log(dir.path());
        // QTimeZone(3600) is a fixed offset of one hour, which is why field 0 below must end in
        // +01:00.
        log.Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2), QTimeZone(3600)); };
        log.UnitShown = [] { return AuditStamp{"35012345", "05/03/24 09:05:00"}; };
        // The 64 'a' characters have the length of a SHA-256 hex digest and go to field 6; the
        // UnitShown lambda fills fields 3 and 4.
        QVERIFY(log.Record(AuditLog::Downloaded, "p.jpg", QString(64, 'a'), "x"));
        const QList<QByteArray> lines = Lines(log.Path());
        QCOMPARE(lines.size(), 1);
        const QList<QByteArray> f = lines.at(0).split('\t');
        QCOMPARE(f.size(), 9);
        QCOMPARE(f.at(0), QByteArray("2024-03-05T09:07:02+01:00"));
        QCOMPARE(f.at(1), QByteArray("picture downloaded"));
        // Compared with AuditLog's own UserName(), so the result does not depend on who runs the
        // test.
        QCOMPARE(QString::fromUtf8(f.at(2)), AuditLog::UserName());
        QCOMPARE(f.at(3), QByteArray("35012345"));
        QCOMPARE(f.at(4), QByteArray("05/03/24 09:05:00"));
        QCOMPARE(f.at(5), QByteArray("p.jpg"));
        QCOMPARE(f.at(6), QByteArray(64, 'a'));
        QCOMPARE(f.at(7), QByteArray("x"));
    }

    void timeAlwaysCarriesItsOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("text");
        // The UTC row requires a zero offset to be written as +00:00, not as Z.
        QTest::newRow("utc") << 0 << "2024-03-05T09:07:02+00:00";
        // -(3 * 3600 + 30 * 60) is -12600 seconds, which must be printed as -03:30.
        QTest::newRow("west") << -(3 * 3600 + 30 * 60) << "2024-03-05T09:07:02-03:30";
        QTest::newRow("east") << 5 * 3600 + 45 * 60 << "2024-03-05T09:07:02+05:45";
    }
    void timeAlwaysCarriesItsOffset()
    {
        QFETCH(int, offset);
        QFETCH(QString, text);
        QCOMPARE(AuditLog::TimeText(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2), QTimeZone(offset))), text);
    }

    void unitTextCannotForgeALine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("tab") << "a\tb" << "a\\tb";
        // The value tries to start a forged second line with its own timestamp and field; once
        // escaped, the newline and tab stay as literal \n and \t inside one field.
        QTest::newRow("newline") << "a\n2024-01-01T00:00:00+00:00\tforged" << "a\\n2024-01-01T00:00:00+00:00\\tforged";
        QTest::newRow("return") << "a\rb" << "a\\rb";
        // The backslash itself is doubled, so text that already holds "\n" cannot be read back as
        // an escaped newline.
        QTest::newRow("backslash") << "a\\nb" << "a\\\\nb";
        QTest::newRow("control") << QString("a") + QChar(0x1b) + "b" << "a\\u001bb";
        QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << "a\\u2028b";
        QTest::newRow("plain") << "TAXI 7 ÄÖ" << "TAXI 7 ÄÖ";
    }
    void unitTextCannotForgeALine()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(AuditLog::Escape(value), escaped);
        QTemporaryDir dir;
        AuditLog log(dir.path());
        // This overload takes the stamp directly; the hostile value goes into both stamp fields,
        // the file name and the note, and the line must still split into nine fields.
        QVERIFY(log.Record(AuditStamp{value, value}, AuditLog::Erased, value, QString(), value));
        const QList<QByteArray> lines = Lines(log.Path());
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).split('\t').size(), 9);
    }

    void onlyGrows()
    {
        // Two runs of the program: each its own log object over the same file.
        QTemporaryDir dir;
        {
            AuditLog first(dir.path());
            QVERIFY(first.Record(AuditLog::Downloaded, "a.jpg"));
            QVERIFY(first.Record(AuditLog::Printed, "a.jpg"));
        }
        QFile file(dir.filePath("audit.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        AuditLog second(dir.path());
        QVERIFY(second.Record(AuditLog::Erased));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // The prefix check proves the second object appended to the file and did not rewrite or
        // truncate what the first one wrote.
        QVERIFY(after.startsWith(before));
        QCOMPARE(Lines(second.Path()).size(), 3);
        QVERIFY(Lines(second.Path()).at(2).contains("unit pictures erased"));
    }

    void unwritableLogIsToldOnce()
    {
        QTemporaryDir dir;
        // A folder in the log's place: nothing can be appended to it.
        QVERIFY(QDir(dir.path()).mkdir("audit.log"));
        ScriptedPrompt prompt;
        // The prompt given to the constructor receives the failure message.
        AuditLog log(dir.path(), &prompt);
        QVERIFY(!log.Record(AuditLog::Downloaded, "a.jpg"));
        QVERIFY(!log.LastError().isEmpty());
        // A second failure while the log still cannot be written must not add a second message.
        QVERIFY(!log.Record(AuditLog::Downloaded, "b.jpg"));
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY(prompt.messages.at(0).contains("audit.log"));
        // Once it can be written again, a later failure is told again.
        QVERIFY(QDir(dir.path()).rmdir("audit.log"));
        // A successful write clears LastError, and the next failure is reported again.
        QVERIFY(log.Record(AuditLog::Downloaded, "c.jpg"));
        QVERIFY(log.LastError().isEmpty());
        // The file just written is removed so that a folder can take its place again.
        QFile::remove(log.Path());
        QVERIFY(QDir(dir.path()).mkdir("audit.log"));
        QVERIFY(!log.Record(AuditLog::Downloaded, "d.jpg"));
        QCOMPARE(prompt.messages.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAuditLog)
#include "tst_auditlog.moc"
