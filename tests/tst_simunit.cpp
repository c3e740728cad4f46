/*
 * Drives a SimUnit directly, with no bus, to check how simulator options are parsed and how the
 * simulated unit answers command frames. Reply wraps a command in a 128-byte frame and writes it
 * to the unit's command endpoint. It then takes the answer from the actions that write returns,
 * and each test compares that answer text.
 */
#include "device/sim/SimIdentity.h"
#include "device/sim/SimUnit.h"
#include "tests/support/SimHarness.h"

#include <QTemporaryDir>
#include <QTest>

class TestSimUnit : public QObject
{
    Q_OBJECT

private:
    static QByteArray Frame(const QByteArray &command) { return command + QByteArray(128 - command.size(), ' '); }
    // Returns the data of the first In action aimed at the unit's reply endpoint, or an empty
    // array when the write produced none.
    static QByteArray Reply(SimUnit &unit, const QByteArray &command)
    {
        const auto actions = unit.HostWrite(unit.CommandEndpoint(), Frame(command));
        for (const SimAction &a : actions)
            if (a.kind == SimAction::In && a.endpoint == unit.ReplyEndpoint())
                return a.data;
        return QByteArray();
    }

private Q_SLOTS:
    void optionsParse()
    {
        SimOptions o;
        bool enabled = false;
        QString error;
        // Parse must strip every simulator option and its value, leaving only the remaining
        // argument, probe, in args.
        QStringList args{"--simulate", "qv3-boot", "--sim-latency", "25", "--sim-fault", "no-reply,C:20,2", "probe"};
        QVERIFY(SimOptions::Parse(args, &o, &enabled, &error));
        QVERIFY(enabled);
        QCOMPARE(args, QStringList{"probe"});
        QCOMPARE(o.model, SimModel::QV3Boot);
        QCOMPARE(o.latencyMs, 25);
        QCOMPARE(o.faults.size(), size_t(1));
        QCOMPARE(o.faults[0].prefix, QByteArray("C:20"));
        QCOMPARE(o.faults[0].count, 2);

        // Each list is rejected on its own and must leave an error text: an unknown model, a
        // missing value, an unknown option, an unknown fault kind and a negative latency.
        for (const QStringList &bad : {QStringList{"--simulate", "zk9"}, QStringList{"--sim-latency"},
                                       QStringList{"--sim-bogus", "1"}, QStringList{"--sim-fault", "melt"},
                                       QStringList{"--sim-latency", "-4"}}) {
            QStringList a = bad;
            SimOptions x;
            QVERIFY2(!SimOptions::Parse(a, &x, &enabled, &error), qPrintable(bad.join(' ')));
            QVERIFY(!error.isEmpty());
        }
    }

    void identityAndNewUnit()
    {
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s, {"--sim-new-unit"}));
        // A new unit has no serial number yet, so reading it with C:22 is refused until C:23 sets
        // one.
        QCOMPARE(Reply(unit, "C:22"), QByteArray("FAIL :60"));
        QCOMPARE(Reply(unit, "C:2331000000"), QByteArray("OK :"));
        QCOMPARE(Reply(unit, "C:22"), QByteArray("OK :31000000"));
        QCOMPARE(Reply(unit, "C:23ABC"), QByteArray("FAIL :61"));
        QCOMPARE(Reply(unit, "C:77"), QByteArray("FAIL :01"));
    }

    void clockRunsFromWhereItWasSet()
    {
        SimUnit unit(MakeSimOptions(SimModel::QV3));
        QDateTime host(QDate(2026, 1, 2), QTime(10, 0, 0));
        // The unit reads host time through this callback, so moving host forward 61 seconds moves
        // the unit's clock from 09:07:02 to 09:08:03 without real waiting; the date reads
        // day/month/year.
        unit.SetHostClock([&host] { return host; });
        unit.SetClock(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
        host = host.addSecs(61);
        QCOMPARE(Reply(unit, "C:25"), QByteArray("OK :05/03/11 09:08:03"));
    }

    void stateSurvivesBetweenRuns()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("unit.json");
        {
            SimUnit unit(MakeSimOptions(SimModel::ZK4500s, {"--sim-new-unit", "--sim-state", file}));
            QCOMPARE(Reply(unit, "C:2331000007"), QByteArray("OK :"));
        }
        // The second unit finds the serial the first one stored in the state file, even though it
        // is again started as a new unit.
        SimUnit again(MakeSimOptions(SimModel::ZK4500s, {"--sim-new-unit", "--sim-state", file}));
        QCOMPARE(Reply(again, "C:22"), QByteArray("OK :31000007"));
    }

    void endpointsPerModel()
    {
        QCOMPARE(SimUnit::EndpointsOf(SimModel::ZK4500s), (std::vector<uint8_t>{0x02, 0x82, 0x04, 0x84}));
        QCOMPARE(SimUnit::EndpointsOf(SimModel::QV3), (std::vector<uint8_t>{0x01, 0x82}));
        QCOMPARE(SimUnit::EndpointsOf(SimModel::ZK4500sBoot), (std::vector<uint8_t>{0x06}));
        QCOMPARE(SimUnit::EndpointsOf(SimModel::QV3Boot), (std::vector<uint8_t>{0x01, 0x81}));
        SimUnit boot(MakeSimOptions(SimModel::QV3Boot));
        QCOMPARE(boot.ReplyEndpoint(), uint8_t(0x81));
        QCOMPARE(Reply(boot, "C:21"), QByteArray("OK :0301"));
    }
};

QTEST_MAIN(TestSimUnit)
#include "tst_simunit.moc"
