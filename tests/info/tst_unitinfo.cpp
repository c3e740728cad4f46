/*
 * Drives UnitInfo and UpdateInfo against a SimHarness simulated unit and checks the text fields
 * they fill. Each data-driven test pairs a _data table with a slot that fetches its columns. The
 * two hex helpers are checked on strings alone. The other tests build a harness per row from a
 * model and simulator arguments, run one read, and compare the fields with the commands the unit
 * received and with the same replies fetched again from the session.
 */
#include "info/HexConvert.h"
#include "info/UnitInfo.h"
#include "info/UpdateInfo.h"
#include "tests/support/SimHarness.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestUnitInfo : public QObject
{
    Q_OBJECT

private:
    // True if any command the unit received equals the given one; each command is the second
    // element of a received pair, turned to text by CommandText.
    static bool Sent(SimUnit &unit, const QByteArray &command)
    {
        for (const auto &w : unit.Received())
            if (SimUnit::CommandText(w.second) == command)
                return true;
        return false;
    }

private Q_SLOTS:
    // A single character is read as one hex digit; a non-hex character, a blank or an empty string
    // gives 0, and in "9x" only the leading digit counts.
    void hexStrToDec_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("b") << "b" << 11;
        QTest::newRow("G") << "G" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("F") << "F" << 15;
        QTest::newRow("9") << "9x" << 9;
        QTest::newRow("blank") << " " << 0;
    }
    void hexStrToDec()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(HexStrToDec(text), value);
    }

    // The first four characters are hex digits, high first, and a missing or non-hex one counts as
    // 0: "12" is 0x1200 = 4608, "FAIL" is F, A, 0, 0 = 0xFA00 = 64000, and a fifth character is
    // dropped.
    void wrdStrToDec_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("0A1f") << "0A1f" << 2591;
        QTest::newRow("two digits") << "12" << 4608;
        QTest::newRow("FFFF") << "FFFF" << 65535;
        QTest::newRow("FAIL") << "FAIL" << 64000;
        QTest::newRow("fifth ignored") << "12345" << 0x1234;
        QTest::newRow("empty") << "" << 0;
    }
    void wrdStrToDec()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(WrdStrToDec(text), value);
    }

    // C:27 is expected only for the ZK4500s, and C:29 only for a serial whose first two characters
    // are 35; a read that is not asked leaves its placeholder in the box.
    void readUnitInfo_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("askAdc");
        QTest::addColumn<bool>("askFlash");
        QTest::newRow("zk board 35") << SimModel::ZK4500s << "35012345" << true << true;
        QTest::newRow("zk board 36") << SimModel::ZK4500s << "36000001" << true << false;
        QTest::newRow("qv3 board 35") << SimModel::QV3 << "35999999" << false << true;
        QTest::newRow("qv3 board 36") << SimModel::QV3 << "36012345" << false << false;
    }
    void readUnitInfo()
    {
        QFETCH(SimModel, model);
        QFETCH(QString, serial);
        QFETCH(bool, askAdc);
        QFETCH(bool, askFlash);
        SimHarness h(model, {"--sim-serial", serial});
        UnitInfo info(*h.session);
        QSignalSpy firmware(&info, &UnitInfo::FirmwareVersionRead);
        QSignalSpy video(&info, &UnitInfo::VideoRegistersWanted);
        // Cleared after construction so that Sent sees only what ReadUnitInfo itself sends.
        h.unit().ClearReceived();
        info.ReadUnitInfo();

        QCOMPARE(info.TxtSerNO, serial);
        QCOMPARE(info.TxtPCB_VER, serial.left(2));
        QCOMPARE(Sent(h.unit(), "C:27"), askAdc);
        QCOMPARE(Sent(h.unit(), "C:29"), askFlash);
        if (!askAdc)
            QCOMPARE(info.TxtADC_VER, QStringLiteral("----N-A-"));
        else
            QVERIFY(!info.TxtADC_VER.isEmpty() && !info.TxtADC_VER.startsWith("FAIL"));
        if (!askFlash)
            QCOMPARE(info.TxtFWFL_ID, QStringLiteral("------------N-A-"));
        QCOMPARE(firmware.count(), 1);
        // The signal's one argument is the firmware text, which must also land in the current and
        // QV3 version fields.
        QCOMPARE(firmware.at(0).at(0).toString(), info.TxtSoftVer);
        QCOMPARE(info.TxtFwCur, info.TxtSoftVer);
        QCOMPARE(info.txtVERQV3, info.TxtSoftVer);
        QCOMPARE(video.count(), model == SimModel::ZK4500s ? 1 : 0);

        // Taxi number and user text are the reply's two 20-character halves, blanks kept.
        const QString user = h.session->Command("C:35").Shown();
        QCOMPARE(info.TxtTAXI_NO, user.left(20));
        QCOMPARE(info.TxtTAXI_STR, user.mid(20, 20));
        QCOMPARE(info.Boxes().size(), 11);
    }

    // With no unit present the text boxes say "No USB", the board version only "No", the flash ID
    // keeps its placeholder, the user text stays empty and the serial counts as missing.
    void withoutUnitEveryBoxSaysSo()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        UnitInfo info(*h.session);
        info.ReadUnitInfo();
        QCOMPARE(info.TxtSerNO, QStringLiteral("No USB"));
        QCOMPARE(info.TxtCPU_ID, QStringLiteral("No USB"));
        QCOMPARE(info.TxtPCB_VER, QStringLiteral("No"));
        QCOMPARE(info.TxtFWFL_ID, QStringLiteral("------------N-A-"));
        QCOMPARE(info.TxtTAXI_NO, QStringLiteral("No USB"));
        QCOMPARE(info.TxtTAXI_STR, QString());
        QVERIFY(info.SerialMissing());
    }

    // What the unit failed to give is shown in the boxes as the command
    // line prints it: bytes that are not printable escaped, never hidden;
    // and each box knows how its command ended.
    void boxesOfBadReplies_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("status");
        // After FAIL the pattern allows only printable ASCII other than a backslash, \xNN escapes
        // and a doubled backslash, so any raw control byte or lone backslash in the box fails the
        // row.
        QTest::newRow("garbage") << SimModel::ZK4500s << QStringList{"--sim-fault", "garbage,C:20"} << "TxtCPU_ID"
                                 << "^FAIL([ -\\[\\]-~]|\\\\x[0-9a-f]{2}|\\\\\\\\)+$"
                                 << int(CommandResult::Status::Refused);
        // A unit that never answers shows only \x00 escapes after FAIL, and its command ends as
        // timed out.
        QTest::newRow("silent") << SimModel::QV3 << QStringList{"--sim-fault", "no-reply,C:26"} << "TxtCPU_VER"
                                << "^FAIL(\\\\x00)+$" << int(CommandResult::Status::TimedOut);
        QTest::newRow("no serial number yet") << SimModel::ZK4500s << QStringList{"--sim-new-unit"} << "TxtSerNO"
                                              << "^FAIL :60$" << int(CommandResult::Status::Refused);
        QTest::newRow("answered") << SimModel::ZK4500s << QStringList() << "TxtSerNO" << "^35012345$"
                                  << int(CommandResult::Status::Done);
    }
    void boxesOfBadReplies()
    {
        QFETCH(SimModel, model);
        QFETCH(QStringList, sim);
        QFETCH(QString, box);
        QFETCH(QString, pattern);
        QFETCH(int, status);
        SimHarness h(model, sim);
        // Bounds how long the silent row waits before its command times out.
        h.session->setCommandTimeoutMs(300);
        UnitInfo info(*h.session);
        info.ReadUnitInfo();
        bool seen = false;
        // Every box with the wanted name is checked, and seen fails the row when no box has that
        // name.
        for (const UnitInfo::Box &b : info.Boxes()) {
            if (box != QLatin1String(b.name))
                continue;
            seen = true;
            QVERIFY2(QRegularExpression(pattern).match(b.value).hasMatch(), qPrintable(b.value));
            QCOMPARE(int(b.status), status);
        }
        QVERIFY(seen);
        // A unit without a serial number has no board version either.
        QCOMPARE(info.SerialNotSet(), sim.contains("--sim-new-unit"));
        if (info.SerialNotSet())
            QCOMPARE(info.TxtPCB_VER, QString());
    }

    void readUpdateInfo_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::newRow("zk") << SimModel::ZK4500s;
        QTest::newRow("qv3") << SimModel::QV3;
    }
    void readUpdateInfo()
    {
        QFETCH(SimModel, model);
        SimHarness h(model);
        UnitInfo info(*h.session);
        UpdateInfo update(*h.session, info);
        QSignalSpy stop(&update, &UpdateInfo::StopRequested);
        QSignalSpy firmware(&info, &UnitInfo::FirmwareVersionRead);
        update.ReadUpdateInfo();
        // Both replies are fetched again to compare with the raw text: checksum 3 is the last four
        // characters of C:50 and checksum 4 is characters 4 to 7; C:46 gives the boot checksum,
        // firmware checksum and version as its first, middle and last four.
        const QString sums = h.session->Command("C:50").Shown();
        const QString card = h.session->Command("C:46").Shown();
        // One read asks once to stop and reads the firmware version once through the UnitInfo it
        // was given.
        QCOMPARE(stop.count(), 1);
        QCOMPARE(firmware.count(), 1);
        QCOMPARE(update.txtUnitCsum3, sums.right(4));
        QCOMPARE(update.txtUnitCsum4, sums.mid(4, 4));
        QCOMPARE(update.txtCSUMQV3BOOTSD, card.left(4));
        QCOMPARE(update.txtCSUMQV3FWSD, card.mid(4, 4));
        QCOMPARE(update.txtVERQV3SD, card.right(4));
        QCOMPARE(update.Qv3SetVisible, model == SimModel::QV3);
        QVERIFY(!info.TxtSoftVer.isEmpty());
        QCOMPARE(info.TxtFwCur, info.TxtSoftVer);
    }
};

QTEST_MAIN(TestUnitInfo)
#include "tst_unitinfo.moc"
