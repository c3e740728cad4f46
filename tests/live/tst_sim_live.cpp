/*
 * Tests the simulated camera module directly over SimUnit endpoints, without any panel. Ask pads a
 * command into a 128-byte frame and writes it to the command endpoint. From the returned actions
 * it keeps the reply endpoint's data and, if asked, the data on endpoint 0x84, which carries the
 * picture. The tests cover one 176 x 272 picture per "C:57" request, no picture on a model without
 * that pipe or when silent, register read and write replies, registers kept in a state file, and
 * Scene following registers 0x0A and 0x0B. Mean and Spread give the average and standard deviation
 * of a picture's bytes.
 */
#include "device/sim/SimLive.h"
#include "device/sim/SimUnit.h"
#include "tests/support/SimHarness.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

class TestSimLive : public QObject
{
    Q_OBJECT

private:
    static QByteArray Frame(const QByteArray &command) { return command + QByteArray(128 - command.size(), ' '); }
    // The reply and the file-in transfer (if any) to one command.
    static QByteArray Ask(SimUnit &unit, const QByteArray &command, QByteArray *fileIn = nullptr)
    {
        QByteArray reply;
        for (const SimAction &a : unit.HostWrite(unit.CommandEndpoint(), Frame(command))) {
            // Only In actions carry data to the host; all others are skipped.
            if (a.kind != SimAction::In)
                continue;
            // If several In actions reach the same endpoint, the last one is kept.
            if (a.endpoint == unit.ReplyEndpoint())
                reply = a.data;
            else if (a.endpoint == 0x84 && fileIn)
                *fileIn = a.data;
        }
        return reply;
    }
    static double Mean(const QByteArray &p)
    {
        double sum = 0;
        for (char c : p)
            sum += static_cast<uchar>(c);
        return sum / p.size();
    }
    static double Spread(const QByteArray &p)
    {
        const double m = Mean(p);
        double sum = 0;
        for (char c : p)
            sum += (static_cast<uchar>(c) - m) * (static_cast<uchar>(c) - m);
        // Population standard deviation: the square root of the mean squared distance from the
        // mean.
        return std::sqrt(sum / p.size());
    }

private Q_SLOTS:
    void livePictureOnEachRequest()
    {
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s));
        QByteArray first, second;
        QCOMPARE(Ask(unit, "C:57", &first), QByteArray("OK :"));
        Ask(unit, "C:57", &second);
        // Each picture is 176 * 272 = 47872 bytes, one byte per source pixel.
        QCOMPARE(first.size(), 176 * 272);
        QCOMPARE(second.size(), 176 * 272);
        QVERIFY2(first != second, "the scene moves");
        // The variant "C:571" is also accepted with an OK reply.
        QCOMPARE(Ask(unit, "C:571"), QByteArray("OK :"));
    }

    void noPictureWithoutAPicturePipeOrWhenSilent_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("qv3") << int(SimModel::QV3) << QStringList{};
        QTest::newRow("silent zk4500s") << int(SimModel::ZK4500s) << QStringList{"--sim-live-silent"};
    }
    void noPictureWithoutAPicturePipeOrWhenSilent()
    {
        QFETCH(int, model);
        QFETCH(QStringList, args);
        SimUnit unit(MakeSimOptions(SimModel(model), args));
        QByteArray picture;
        QCOMPARE(Ask(unit, "C:57", &picture), QByteArray("OK :"));
        QVERIFY(picture.isEmpty());
    }

    void registersReadAndWritten_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("power-up 02") << QByteArray("C:3802") << QByteArray("OK :C0");
        QTest::newRow("power-up 0B") << QByteArray("C:380B") << QByteArray("OK :47");
        QTest::newRow("power-up 09") << QByteArray("C:3809") << QByteArray("OK :01");
        // A register or value that is not hex, or a write with no value, gets "FAIL :01".
        QTest::newRow("bad register") << QByteArray("C:38ZZ") << QByteArray("FAIL :01");
        QTest::newRow("bad write") << QByteArray("C:3708G1") << QByteArray("FAIL :01");
        QTest::newRow("write without value") << QByteArray("C:3708") << QByteArray("FAIL :01");
    }
    void registersReadAndWritten()
    {
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s));
        QFETCH(QByteArray, command);
        QTEST(Ask(unit, command), "reply");
    }

    void writesKeepTheirValue()
    {
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s));
        QCOMPARE(Ask(unit, "C:3708a8"), QByteArray("OK :"));
        // Written in lower case, the value reads back in upper case.
        QCOMPARE(Ask(unit, "C:3808"), QByteArray("OK :A8"));
        // A single hex digit is accepted as a value; 5 reads back padded as "05".
        QCOMPARE(Ask(unit, "C:370A5"), QByteArray("OK :"));
        QCOMPARE(Ask(unit, "C:380A"), QByteArray("OK :05"));
        QCOMPARE(Ask(unit, "C:03").left(8), QByteArray("OK :0021"));
    }

    void registersKeptInTheStateFile()
    {
        QTemporaryDir dir;
        const QString state = dir.filePath("unit.json");
        {
            SimUnit unit(MakeSimOptions(SimModel::ZK4500s, {"--sim-state", state}));
            Ask(unit, "C:3708a8");
            Ask(unit, "C:370900");
        }
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s, {"--sim-state", state}));
        QCOMPARE(Ask(unit, "C:3808"), QByteArray("OK :A8"));
        QCOMPARE(Ask(unit, "C:3809"), QByteArray("OK :00"));
        // Register 02 was never written, so it keeps its power-up value C0.
        QCOMPARE(Ask(unit, "C:3802"), QByteArray("OK :C0"));
    }

    void brightnessAndContrastFollowTheRegisters()
    {
        SimUnit unit(MakeSimOptions(SimModel::ZK4500s));
        SimLive &camera = *unit.Module<SimLive>();
        const QByteArray normal = camera.Scene(5);
        camera.registers[0x0A] = 0xC0;
        const QByteArray bright = camera.Scene(5);
        // Raising 0x0A above 0x80 must lift the average level by more than 30.
        QVERIFY(Mean(bright) > Mean(normal) + 30);
        camera.registers[0x0A] = 0x80;
        camera.registers[0x0B] = 0x20;
        // Lowering 0x0B to 0x20 must at least halve the spread.
        QVERIFY(Spread(camera.Scene(5)) < Spread(normal) / 2);
        camera.registers[0x0B] = 0x47;
        // Restoring 0x80 and 0x47 gives exactly the first scene, so a given argument with these
        // register values gives a repeatable picture.
        QCOMPARE(camera.Scene(5), normal);
    }
};

QTEST_GUILESS_MAIN(TestSimLive)
#include "tst_sim_live.moc"
