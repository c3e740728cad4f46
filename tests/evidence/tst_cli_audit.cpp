#include "tests/support/CliRunner.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// vimbrola-cli has no Information tab: its audit lines take the serial
// number and clock from the unit at the moment of the event.
class TestCliAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eraseIsStampedWithTheUnit()
    {
        QTemporaryDir dir;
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
        QVERIFY2(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(fields.at(4)).hasMatch(),
                 qPrintable(fields.at(4)));
    }

    void noAnswerLeavesTheStampEmpty()
    {
        QTemporaryDir dir;
        const CliResult r = RunCli({"--folder", dir.path(), "--simulate", "zk4500s", "--sim-fault", "garbage,C:22",
                                    "--sim-fault", "garbage,C:25", "--yes", "erase"});
        QCOMPARE(r.exitCode, 0);
        QFile log(dir.filePath("audit.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split('\t');
        QVERIFY(fields.size() >= 5);
        QCOMPARE(fields.at(3), QString());
        QCOMPARE(fields.at(4), QString());
    }
};

QTEST_MAIN(TestCliAudit)
#include "tst_cli_audit.moc"
