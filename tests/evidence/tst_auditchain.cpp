#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/FileLock.h"
#include "pictures/Manifest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

// The audit log's hash chain and head: every line chained to the one
// before, a log from before the chain covered from its last line, any one
// line removed, changed or inserted found at that place, and appends from
// several writers at once kept in one chain.
class TestAuditChain : public QObject
{
    Q_OBJECT

private:
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }
    static QByteArray Join(const QList<QByteArray> &lines)
    {
        QByteArray out;
        for (const QByteArray &line : lines)
            out += line + '\n';
        return out;
    }
    // A log of count lines written by the program, with its head.
    static void MakeLog(const QString &folder, int count)
    {
        AuditLog log(folder);
        for (int i = 0; i < count; ++i)
            QVERIFY(log.Record(AuditLog::Downloaded, QStringLiteral("p%1.jpg").arg(i), QString(64, 'a')));
    }

private Q_SLOTS:
    void eachLineChainsToTheOneBefore()
    {
        QTemporaryDir dir;
        MakeLog(dir.path(), 3);
        const QList<QByteArray> lines = AuditChain::Lines(Read(dir.filePath("audit.log")));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).split('\t').size(), 9);
        QCOMPARE(AuditChain::ChainField(lines.at(0)), QByteArray(AuditChain::StartValue));
        QCOMPARE(AuditChain::ChainField(lines.at(1)), AuditChain::LineHash(lines.at(0)));
        QCOMPARE(AuditChain::ChainField(lines.at(2)), AuditChain::LineHash(lines.at(1)));
        // The head beside the log: three lines, the last one's hash.
        const std::optional<AuditHead> head = AuditHead::ReadIn(dir.path());
        QVERIFY(head);
        QCOMPARE(head->lines, 3);
        QCOMPARE(head->lastSha256, AuditChain::LineHash(lines.at(2)));
        const AuditChain::Result check = AuditChain::Check(Read(dir.filePath("audit.log")), head);
        QVERIFY2(check.ok, qPrintable(check.problem));
        QCOMPARE(check.firstChained, 1);
    }

    // Lines of an older program (eight fields, no chain) stay as they are
    // and are chained on from their last line; but with no head nothing
    // shows whether lines were cut off them, and the log says so for good.
    void olderLogIsChainedOn()
    {
        QTemporaryDir dir;
        const QByteArray old1 = "2023-01-01T10:00:00+00:00\tpicture downloaded\tanna\t35012345\t\ta.jpg\t" + QByteArray(64, 'b') + '\t';
        const QByteArray old2 = "2023-01-01T10:01:00+00:00\tpicture printed\tanna\t35012345\t\ta.jpg\t\tfrom disk";
        QVERIFY(Write(dir.filePath("audit.log"), old1 + '\n' + old2 + '\n'));
        MakeLog(dir.path(), 2);
        const QByteArray log = Read(dir.filePath("audit.log"));
        QVERIFY(log.startsWith(old1 + '\n' + old2 + '\n'));
        const QList<QByteArray> lines = AuditChain::Lines(log);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(AuditChain::ChainField(lines.at(2)), AuditChain::LineHash(old2));
        QVERIFY(AuditChain::IsBreakRecord(lines.at(2)));
        QVERIFY2(AuditChain::Field(lines.at(2), 7).contains("head"), qPrintable(AuditChain::Field(lines.at(2), 7)));
        const AuditChain::Result check = AuditChain::Check(log, AuditHead::ReadIn(dir.path()));
        QVERIFY(!check.ok);
        QCOMPARE(check.recorded.size(), 1);
        QVERIFY(check.Fresh().isEmpty());
        QCOMPARE(check.firstChained, 3);
        QCOMPARE(AuditHead::ReadIn(dir.path())->lines, 5);
        // A changed old line is covered too.
        QByteArray changed = log;
        changed.replace("anna", "otto");
        QCOMPARE(AuditChain::Check(changed, AuditHead::ReadIn(dir.path())).line, 3);
    }

    // A line cut short by a crash is ended and chained over, not joined
    // with the next one.
    void lineCutShortIsChainedOver()
    {
        QTemporaryDir dir;
        MakeLog(dir.path(), 1);
        QFile f(dir.filePath("audit.log"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("2024-01-01T00:00:00+00:00\tpicture down");
        f.close();
        MakeLog(dir.path(), 1);
        const QList<QByteArray> lines = AuditChain::Lines(Read(dir.filePath("audit.log")));
        // The cut line, the line recording that the log no longer ended
        // where its head said, and the new line.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(1), QByteArray("2024-01-01T00:00:00+00:00\tpicture down"));
        QVERIFY(AuditChain::IsBreakRecord(lines.at(2)));
        // Not chained itself: the check names it.
        const AuditChain::Result check = AuditChain::Check(Read(dir.filePath("audit.log")), AuditHead::ReadIn(dir.path()));
        QCOMPARE(check.line, 2);
        QCOMPARE(AuditChain::ChainField(lines.at(2)), AuditChain::LineHash(lines.at(1)));
        QCOMPARE(AuditChain::ChainField(lines.at(3)), AuditChain::LineHash(lines.at(2)));
    }

    void tamperingIsFoundAtItsLine_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("found");
        // A line removed: the line that took its place does not chain.
        for (int at = 1; at <= 4; ++at)
            QTest::addRow("remove %d", at) << "remove" << at << at;
        // The last line removed: the chain is whole, the head is not.
        QTest::addRow("remove 5") << "remove" << 5 << 5;
        // A line changed: the next line holds its hash.
        for (int at = 1; at <= 4; ++at)
            QTest::addRow("change %d", at) << "change" << at << at + 1;
        QTest::addRow("change 5") << "change" << 5 << 5;
        // Its chain field alone changed: found at the line itself.
        QTest::addRow("change chain of 3") << "chain" << 3 << 3;
        // A line inserted (a copy of another, chain and all, or a forged one).
        for (int at = 1; at <= 5; ++at)
            QTest::addRow("insert %d", at) << "insert" << at << at;
        QTest::addRow("append") << "insert" << 6 << 6;
        QTest::addRow("append unchained") << "append-plain" << 6 << 6;
    }
    void tamperingIsFoundAtItsLine()
    {
        QFETCH(QString, change);
        QFETCH(int, at);
        QFETCH(int, found);
        QTemporaryDir dir;
        MakeLog(dir.path(), 5);
        QList<QByteArray> lines = AuditChain::Lines(Read(dir.filePath("audit.log")));
        const std::optional<AuditHead> head = AuditHead::ReadIn(dir.path());
        QVERIFY(AuditChain::Check(Join(lines), head).ok);
        if (change == "remove") {
            lines.removeAt(at - 1);
        } else if (change == "change") {
            lines[at - 1].replace("p", "q");
        } else if (change == "chain") {
            QByteArray &line = lines[at - 1];
            line[line.size() - 1] = line.endsWith('0') ? '1' : '0';
        } else if (change == "insert") {
            lines.insert(at - 1, lines.at(at == 1 ? 1 : at - 2));
        } else {
            lines.append("2024-01-01T00:00:00+00:00\tpicture downloaded\tx\t\t\tz.jpg\t\t");
        }
        const AuditChain::Result check = AuditChain::Check(Join(lines), head);
        QVERIFY(!check.ok);
        QCOMPARE(check.line, qint64(found));
        QVERIFY(!check.problem.isEmpty());
    }

    // Every way of changing the log or its head: found before the program
    // writes again, and never healed by that write. The write still keeps
    // its own line, after a line that records what was found.
    void tamperingIsNeverHealed_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change : {"byte first", "byte middle", "byte last", "delete first", "delete middle",
                                   "delete last", "swap", "duplicate", "forge appended", "truncate", "cut mid-line",
                                   "delete log", "delete head", "delete both", "strip chain", "strip chain and head",
                                   "crlf"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void tamperingIsNeverHealed()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        MakeLog(dir.path(), 5);
        const QString logPath = dir.filePath("audit.log");
        const QString headPath = dir.filePath("audit.log.head");
        QList<QByteArray> lines = AuditChain::Lines(Read(logPath));
        QVERIFY(AuditLog(dir.path()).CheckNow().Holds());
        auto flip = [](QByteArray &line) { line[4] = line.at(4) == '1' ? '2' : '1'; };
        bool rewrite = true;
        if (change == "byte first")
            flip(lines[0]);
        else if (change == "byte middle")
            flip(lines[2]);
        else if (change == "byte last")
            flip(lines[4]);
        else if (change == "delete first")
            lines.removeFirst();
        else if (change == "delete middle")
            lines.removeAt(2);
        else if (change == "delete last")
            lines.removeLast();
        else if (change == "swap")
            lines.swapItemsAt(1, 2);
        else if (change == "duplicate")
            lines.insert(3, lines.at(2));
        else if (change == "forge appended")
            lines.append("2024-01-01T00:00:00+00:00\tpicture downloaded\tx\t35012345\t\tz.jpg\t" + QByteArray(64, 'e')
                         + "\t\t" + AuditChain::LineHash(lines.last()));
        else if (change == "truncate")
            lines.clear();
        else if (change.startsWith("strip chain"))
            for (QByteArray &line : lines)
                line = line.left(line.lastIndexOf('\t'));
        rewrite = change != "delete log" && change != "delete head" && change != "delete both";
        if (rewrite && change == "crlf") {
            QByteArray text = Join(lines);
            text.replace("\n", "\r\n");
            QVERIFY(Write(logPath, text));
        } else if (rewrite && change == "cut mid-line") {
            QVERIFY(Write(logPath, Join(lines).chopped(30)));
        } else if (rewrite) {
            QVERIFY(Write(logPath, Join(lines)));
        }
        if (change == "delete log" || change == "delete both")
            QVERIFY(QFile::remove(logPath));
        if (change == "delete head" || change == "delete both" || change == "strip chain and head")
            QVERIFY(QFile::remove(headPath));

        const AuditChain::Result before = AuditLog(dir.path()).CheckNow();
        QVERIFY(!before.Holds());
        QVERIFY(!before.problems.isEmpty() || !before.recorded.isEmpty() || !before.firstChained);

        // One further action, then another: the first records the break
        // once, before its own line; neither makes the log whole again.
        AuditLog log(dir.path());
        QVERIFY(log.Record(AuditLog::Downloaded, QStringLiteral("after.jpg"), QString(64, 'f')));
        QVERIFY(!log.LastBreak().isEmpty());
        QVERIFY(log.Record(AuditLog::Printed, QStringLiteral("after.jpg")));
        QVERIFY(log.LastBreak().isEmpty());
        const QByteArray now = Read(logPath);
        const QList<QByteArray> after = AuditChain::Lines(now);
        QCOMPARE(after.at(after.size() - 2).split('\t').value(5), QByteArray("after.jpg"));
        const AuditChain::Result check = AuditLog(dir.path()).CheckNow();
        QVERIFY(!check.ok);
        QVERIFY(!check.Holds());
        QCOMPARE(check.recorded.size(), 1);
        QCOMPARE(check.recorded.first().line, qint64(after.size() - 2));
        QVERIFY(AuditChain::IsBreakRecord(after.at(after.size() - 3)));
        // The log alone, with the head beside it, tells it as well.
        QVERIFY(!AuditChain::Check(now, AuditHead::ReadIn(dir.path())).ok);
        QVERIFY(!check.Describe().isEmpty());
    }

    // The head kept apart agrees with the log after every line, and an
    // operator's own copy of it (verify --audit --head) must match exactly.
    void headKeptApart()
    {
        QTemporaryDir dir;
        MakeLog(dir.path(), 3);
        AuditLog log(dir.path());
        QCOMPARE(AuditHead::ReadFile(log.WitnessPath()), AuditHead::ReadIn(dir.path()));
        const AuditHead three = *AuditHead::ReadIn(dir.path());
        QVERIFY(log.CheckNow(three, "copy").Holds());
        QVERIFY(log.Record(AuditLog::Printed, QStringLiteral("x.jpg")));
        const AuditChain::Result behind = log.CheckNow(three, "copy");
        QVERIFY(!behind.ok);
        QCOMPARE(behind.line, 4);
        QVERIFY(behind.problem.contains("copy"));
        // A second folder for the heads (a second drive).
        QTemporaryDir second;
        log.HeadCopyFolder = second.path();
        QVERIFY(log.Record(AuditLog::Printed, QStringLiteral("y.jpg")));
        QVERIFY(log.HeadCopyError().isEmpty());
        QCOMPARE(AuditHead::ReadFile(log.HeadCopyPath())->lines, 5);
        // A folder that cannot be made (a file stands in its way): told, and
        // the line is written all the same.
        QVERIFY(Write(dir.filePath("plain"), "x"));
        log.HeadCopyFolder = dir.filePath("plain/heads");
        QVERIFY(log.Record(AuditLog::Printed, QStringLiteral("z.jpg")));
        QVERIFY(!log.HeadCopyError().isEmpty());
        QVERIFY(log.CheckNow().Holds());
    }

    void headIsNeededOnceChained()
    {
        QTemporaryDir dir;
        MakeLog(dir.path(), 2);
        const QByteArray log = Read(dir.filePath("audit.log"));
        QVERIFY(!AuditChain::Check(log, std::nullopt).ok);
        // A log from before the chain has no head either: not whole.
        QVERIFY(!AuditChain::Check("a\tb\nc\td\n", std::nullopt).ok);
        QVERIFY(!AuditChain::Check("a\tb\nc\td\n", AuditChain::HeadOf("a\tb\nc\td\n")).Holds());
        QVERIFY(AuditChain::Check(QByteArray(), std::nullopt).ok);
        QVERIFY(!AuditChain::Check(QByteArray(), std::nullopt).Holds());
        // The head's own form.
        QVERIFY(!AuditHead::Parse("3 xyz\n"));
        QVERIFY(!AuditHead::Parse("0 " + QByteArray(64, 'a')));
        QCOMPARE(AuditHead::Parse("12 " + QByteArray(64, 'a') + "\n")->lines, 12);
    }

    // Several writers at once (as several vimbrola-cli runs): every line
    // is there, whole, and the chain and head hold.
    void concurrentAppendsKeepOneChain()
    {
        QTemporaryDir dir;
        const int perWriter = 150;
        QList<QThread *> writers;
        for (int w = 0; w < 3; ++w) {
            writers << QThread::create([&dir, w, perWriter] {
                AuditLog log(dir.path());
                for (int i = 0; i < perWriter; ++i)
                    log.Record(AuditLog::Copied, QStringLiteral("w%1-%2.jpg").arg(w).arg(i), QString(64, 'c'),
                               QString(300, QLatin1Char('a' + w)));
            });
        }
        for (QThread *t : writers)
            t->start();
        for (QThread *t : writers) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        const QByteArray log = Read(dir.filePath("audit.log"));
        const AuditChain::Result check = AuditChain::Check(log, AuditHead::ReadIn(dir.path()));
        QVERIFY2(check.ok, qPrintable(check.problem));
        QCOMPARE(check.lines, 3 * perWriter);
        for (int w = 0; w < 3; ++w)
            for (int i = 0; i < perWriter; ++i)
                QVERIFY(log.contains(QStringLiteral("\tw%1-%2.jpg\t").arg(w).arg(i).toUtf8()));
    }

    // Rewrites of one folder's SHA256SUMS from several writers lose no line.
    void concurrentManifestRecordsLoseNothing()
    {
        QTemporaryDir dir;
        const int perWriter = 60;
        QList<QThread *> writers;
        for (int w = 0; w < 2; ++w) {
            writers << QThread::create([&dir, w, perWriter] {
                for (int i = 0; i < perWriter; ++i) {
                    QString error;
                    Manifest::Record(dir.path(), QStringLiteral("w%1-%2.jpg").arg(w).arg(i), QString(64, 'd'), &error);
                }
            });
        }
        for (QThread *t : writers)
            t->start();
        for (QThread *t : writers) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QCOMPARE(Manifest::Read(dir.path()).size(), 2 * perWriter);
    }

    void lockIsExclusiveWhileHeld()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("audit.log");
        std::atomic<bool> second{false};
        QThread *other = nullptr;
        {
            const FileLock first(path, FileLock::Target::File);
            QVERIFY(first.locked());
            other = QThread::create([&] {
                const FileLock lock(path, FileLock::Target::File);
                second = lock.locked();
            });
            other->start();
            QTest::qWait(200);
            QVERIFY(!second);  // still waiting for the first
        }
        QVERIFY(other->wait(10000));
        delete other;
        QVERIFY(second);
        const FileLock missing(dir.filePath("no/such/folder"), FileLock::Target::Folder);
        QVERIFY(!missing.locked());
        QVERIFY(!missing.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAuditChain)
#include "tst_auditchain.moc"
