/*
 * Checks the ZK4500s flash download. The pure helpers FlashStartCommand, CompatibilityMessage,
 * FlashVerdict and ParseFlashProgress are checked on table rows, then whole runs of
 * FirmwareUpdate::LoadSelected go against a simulated unit. As the command records show, a run
 * first sends C:22, then checks the serial rule and sends a start command built from the image
 * length and word sum. It then transfers the file, follows the progress reports and ends with
 * C:50, after which the unit's sums are compared with the file's. FlashBench prepares one selected
 * file, and the simulator options cut, stall or unplug runs. Each run is then judged by its
 * result, the single prompt message, the display texts and the commands sent.
 */
#include "FirmwareFixture.h"

#include "device/sim/SimFirmware.h"
#include "device/sim/SimIdentity.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/FlashProtocol.h"
#include "info/UnitInfo.h"
#include "resources/StringTable.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

// A ZK4500s on the simulated bus with one firmware file in the folder,
// selected in the catalogue.
struct FlashBench
{
    // The harness is built first, because members start in declaration order, and update is
    // destroyed before it, so the FirmwareUpdate never outlives the session it was given.
    FlashBench(const QString &fileName, const QByteArray &image, const QStringList &simArgs = {})
        : h(SimModel::ZK4500s, simArgs)
    {
        FirmwareFixture::Write(h.folder() + "/" + fileName, image);
        // One-second waits keep failing runs short.
        h.session->setCommandTimeoutMs(1000);
        update = std::make_unique<FirmwareUpdate>(*h.session);
        update->flash().ProgressTimeoutMs = 1000;
        update->flash().FirstReportTimeoutMs = 1000;
        update->TabSelected();
        // Select picks the file by name, so a bench works even when TabSelected would preselect
        // nothing, as for a board 35 with ZK4500_2_20.bin.
        update->catalogue().Select(fileName);
        // Clearing here leaves Commands with only what the later run sends.
        h.unit().ClearReceived();
        // Every progress update raises maxSeen and flags any value outside 0 to maximum.
        QObject::connect(&update->display(), &UpdateDisplay::ProgressChanged, [this](int value, int maximum) {
            maxSeen = qMax(maxSeen, value);
            barOverflow = barOverflow || value > maximum || value < 0;
        });
    }

    QStringList Commands()
    {
        return h.unit().ReceivedCommands();
    }

    SimHarness h;
    std::unique_ptr<FirmwareUpdate> update;
    int maxSeen = 0;
    bool barOverflow = false;
};

}

class TestFirmwareFlash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startCommand()
    {
        // After C:56 come the image length as ten decimal digits and the word sum as eight: 40000
        // and 4660 give 0000040000 and 00004660, and 0xFFFF is written as 65535.
        QCOMPARE(FlashStartCommand(40000, 4660), QString("C:56000004000000004660"));
        QCOMPARE(FlashStartCommand(262144, 0xFFFF), QString("C:56000026214400065535"));
    }

    void compatibility_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("message");
        const QString older = "For serial number <36000000 please use firmware < V2.20";
        const QString newer = "For serial number >=36000000 please use firmware >= V2.20";
        QTest::newRow("35999999 with 0220") << "35999999" << "0220" << older;
        QTest::newRow("35999999 with 0219") << "35999999" << "0219" << "";
        QTest::newRow("36000000 with 0219") << "36000000" << "0219" << newer;
        QTest::newRow("36000000 with 0220") << "36000000" << "0220" << "";
        // Versions are compared as strings, so 1000 sorts above 0220 and an old board is told to
        // use older firmware.
        QTest::newRow("compared as text: 1000 > 0220") << "35999999" << "1000" << older;
    }
    void compatibility()
    {
        QFETCH(QString, serial);
        QFETCH(QString, firmware);
        // Only the first two digits of the serial decide.
        QTEST(CompatibilityMessage(serial.left(2), firmware), "message");
    }

    void verdict_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("u3");
        QTest::addColumn<QString>("u4");
        QTest::addColumn<bool>("pass");
        // WordSum 0x1111, LowSum 0x2222, HighSum 0x3333 below.
        QTest::newRow("34000499: whole sum") << "34000499" << "1111" << "XXXX" << true;
        QTest::newRow("34000499: block sum is not enough") << "34000499" << "2222" << "3333" << false;
        QTest::newRow("34000500: both blocks") << "34000500" << "2222" << "3333" << true;
        QTest::newRow("34000500: whole sum is not enough") << "34000500" << "1111" << "3333" << false;
        QTest::newRow("34000500: high block wrong") << "34000500" << "2222" << "3334" << false;
        // A serial that is not a number counts as 0 and gets the old rule, so u4 is not needed.
        QTest::newRow("no serial counts as 0") << "No USB" << "1111" << "" << true;
    }
    void verdict()
    {
        FirmwareSums sums;
        sums.WordSum = 0x1111;
        sums.LowSum = 0x2222;
        sums.HighSum = 0x3333;
        QFETCH(QString, serial);
        QFETCH(QString, u3);
        QFETCH(QString, u4);
        QTEST(FlashVerdict(serial, u3, u4, sums), "pass");
    }

    // The unit reports its sums with four digits, leading zeros included:
    // the verdict compares values, so small sums and an image of 48 KiB or
    // less (second block sum 0, reported "0000") pass.
    void sumsCompareAsValues_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("u3");
        QTest::addColumn<QString>("u4");
        QTest::addColumn<bool>("pass");
        // The unit's 0000 parses to the value 0 and so equals HighSum.
        QTest::newRow("48 KiB image, high sum 0") << "36000001" << 0x4D2F << 0 << "4D2F" << "0000" << true;
        QTest::newRow("small sums with zeros") << "34000500" << 0x0ABC << 0x00F0 << "0ABC" << "00F0" << true;
        QTest::newRow("old unit small whole sum") << "30000000" << 0x0ABC << 0 << "0ABC" << "" << true;
        QTest::newRow("wrong value") << "36000001" << 0x0ABC << 0 << "0ABD" << "0000" << false;
        // Text that is not four hex digits fails, including the unit's refusal answer.
        QTest::newRow("not hexadecimal") << "36000001" << 0x0ABC << 0 << "0ABC" << "00-0" << false;
        QTest::newRow("refusal text") << "36000001" << 0 << 0 << "L :1" << "0000" << false;
    }
    void sumsCompareAsValues()
    {
        QFETCH(QString, serial);
        QFETCH(int, low);
        QFETCH(int, high);
        FirmwareSums sums;
        // Old units report one sum over the whole image.
        sums.WordSum = static_cast<quint16>(low);
        sums.LowSum = static_cast<quint16>(low);
        sums.HighSum = static_cast<quint16>(high);
        QFETCH(QString, u3);
        QFETCH(QString, u4);
        QTEST(FlashVerdict(serial, u3, u4, sums), "pass");
    }

    void progress_data()
    {
        QTest::addColumn<QByteArray>("rx");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("onBar");
        // The four digits after OK : are read as a signed 16-bit value: FFFF is -1 and marks the
        // end, and 8000 is -32768 and still goes to the bar, while a value whose first digit is A
        // is counted but not shown.
        QTest::newRow("FFFF ends") << QByteArray("OK :FFFF") << true << true << -1 << true;
        QTest::newRow("count") << QByteArray("OK :0010") << true << false << 16 << true;
        QTest::newRow("A not on the bar") << QByteArray("OK :A123") << true << false << int(qint16(0xA123)) << false;
        QTest::newRow("signed") << QByteArray("OK :8000") << true << false << -32768 << true;
        // Anything but four hex digits, including a minus sign or a short answer, makes the report
        // invalid.
        QTest::newRow("not hexadecimal") << QByteArray("OK :12G4") << false << false << 0 << true;
        QTest::newRow("sign is not a digit") << QByteArray("OK :-001") << false << false << 0 << true;
        QTest::newRow("short") << QByteArray("OK :12") << false << false << 0 << true;
    }
    void progress()
    {
        QFETCH(QByteArray, rx);
        const FlashProgress p = ParseFlashProgress(rx);
        QTEST(p.valid, "valid");
        // The other fields of an invalid report are not checked.
        if (!p.valid)
            return;
        QTEST(p.finished, "finished");
        QTEST(p.count, "count");
        QTEST(p.showOnBar, "onBar");
    }

    // A whole image of 256 KiB through the file-out pipe into the simulated flash.
    void fullFlash()
    {
        // The version argument makes the simulated unit report 0210 after flashing, which is
        // checked below.
        const QByteArray image = FirmwareFixture::ImageWithFullSums(256 * 1024, 7, "0210");
        FlashBench b("ZK4500_2_10.bin", image);
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Complete);
        UpdateDisplay &d = b.update->display();
        QCOMPARE(d.ProgState(), QString("Programming complete"));
        // Success is green; the failures below use pure red.
        QCOMPARE(d.ProgStateColour(), QColor(0, 240, 15));
        QCOMPARE(d.Text("tstProgState"), QString("Programming complete"));
        QVERIFY(b.h.prompt.messages.isEmpty());
        SimFirmware *flash = b.h.unit().Module<SimFirmware>();
        QCOMPARE(flash->flash.size(), image.size());
        QVERIFY(flash->flash == image);
        QCOMPARE(b.h.unit().Module<SimIdentity>()->firmware, QString("0210"));
        const FirmwareSums sums = ComputeFirmwareSums(image);
        // The unit boxes show the unit's sums as HexTail text, equal to the file's on a good run.
        QCOMPARE(d.Text("txtUnitCsum"), HexTail(sums.WordSum));
        QCOMPARE(d.Text("txtUnitCsum3"), HexTail(sums.LowSum));
        QCOMPARE(d.Text("txtUnitCsum4"), HexTail(sums.HighSum));
        // 64 sector reports on a bar of 0 to 55: held at its end.
        QVERIFY(!b.barOverflow);
        QCOMPARE(b.maxSeen, 55);
        // A finished run leaves the session connected and the download idle.
        QCOMPARE(b.h.session->usbText(), QString("USB OK"));
        QVERIFY(!b.update->flash().Busy());
        const QStringList commands = b.Commands();
        // The run first sends C:22, then the start command with the file's length and word sum,
        // and ends with C:50.
        QCOMPARE(commands.first(), QString("C:22"));
        QCOMPARE(commands.at(1), FlashStartCommand(image.size(), sums.WordSum));
        QVERIFY(commands.contains("C:56"));
        QCOMPARE(commands.last(), QString("C:50"));
        // The unit reports its new version afterwards.
        QCOMPARE(b.h.session->Command("C:21").Shown(), QString("0210"));
    }

    // Attached to the Information tab's readout, the serial number it reads
    // decides the verdict, and the one read here lands in its box.
    void sharesTheInformationTab()
    {
        const QByteArray image = FirmwareFixture::ImageWithFullSums(70000, 3, "0210");
        FlashBench b("ZK4500_2_10.bin", image, {"--sim-serial", "34000499"});
        UnitInfo info(*b.h.session);
        // Attach makes the run's serial read fill the Information tab's UnitInfo; its PCB box gets
        // the first two digits.
        b.update->serial().Attach(&info);
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Complete);
        QCOMPARE(info.TxtSerNO, QString("34000499"));
        QCOMPARE(info.TxtPCB_VER, QString("34"));
        QCOMPARE(b.update->serial().TxtSerNO(), QString("34000499"));
    }

    // Units numbered below 34000500 report one sum over the whole image.
    void olderUnitWholeSum()
    {
        const QByteArray image = FirmwareFixture::ImageWithFullSums(70000, 3, "0210");
        FlashBench b("ZK4500_2_10.bin", image, {"--sim-serial", "34000499"});
        // 34000499 is just below 34000500, so only the whole-image sum is compared.
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Complete);
    }

    // The unit's sums come zero-padded: a sum below 0x1000, and the second
    // block's sum 0 of an image of 48 KiB or less, still match the file's.
    void smallSumsPass_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("smallLow");
        QTest::newRow("low sum below 0x1000") << 60000 << true;
        QTest::newRow("48 KiB, second block empty") << 49152 << false;
        QTest::newRow("just under 48 KiB") << 49000 << false;
        QTest::newRow("under 48 KiB") << 30000 << false;
    }
    void smallSumsPass()
    {
        QFETCH(int, length);
        QFETCH(bool, smallLow);
        QByteArray image;
        FirmwareSums sums;
        // Seeds are tried from 1 until an image exists and, in the smallLow row, its LowSum is
        // below 0x1000, which the unit reports with a leading zero; the other rows stop at seed 1.
        for (quint32 seed = 1; image.isEmpty() || (smallLow && sums.LowSum >= 0x1000); ++seed) {
            image = FirmwareFixture::Image(length, seed);
            sums = ComputeFirmwareSums(image);
        }
        // Serial 36000001 with version 2.20 passes the serial rule.
        FlashBench b("ZK4500_2_20.bin", image, {"--sim-serial", "36000001"});
        const FirmwareUpdate::LoadResult result = b.update->LoadSelected();
        QVERIFY2(result == FirmwareUpdate::LoadResult::Complete,
                 qPrintable(b.h.prompt.messages.join('|') + " u3=" + b.update->display().Text("txtUnitCsum3") + " u4="
                            + b.update->display().Text("txtUnitCsum4")));
        QCOMPARE(b.update->display().ProgState(), QString("Programming complete"));
        QVERIFY(b.h.prompt.messages.isEmpty());
        QVERIFY(b.h.unit().Module<SimFirmware>()->flash == image);
        // The bar ends at its end whatever the unit's counts were.
        QCOMPARE(b.update->display().ProgressValue(), b.update->display().ProgressMax());
    }

    // An empty file is refused before any command.
    void emptyFileRefusedBeforeAnyCommand()
    {
        FlashBench b("ZK4500_2_10.bin", QByteArray());
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        // The empty check runs before C:22, so no command reaches the unit at all.
        QVERIFY(b.Commands().isEmpty());
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY(b.h.prompt.messages.first().contains("empty"));
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        // Called on its own as well.
        QVERIFY(!b.update->flash().DownLoadFirmware(b.update->catalogue().SendFilePath));
        QVERIFY(b.Commands().isEmpty());
    }

    // A serial number that cannot be read is said to be the reason.
    void unreadableSerialIsTheReason_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("message");
        // A refused C:22 gives string-table entry 332, and a unit with no number yet says so;
        // neither message may mention the V2.20 rule.
        QTest::newRow("C:22 refused") << QStringList{"--sim-fault", "refuse,C:22"} << Txt(332);
        QTest::newRow("new unit") << QStringList{"--sim-new-unit"} << "no serial number yet";
    }
    void unreadableSerialIsTheReason()
    {
        QFETCH(QStringList, sim);
        QFETCH(QString, message);
        FlashBench b("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(2000, 5), sim);
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Refused);
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY2(b.h.prompt.messages.first().contains(message), qPrintable(b.h.prompt.messages.first()));
        QVERIFY(!b.h.prompt.messages.first().contains("V2.20"));
        // The run stops right after C:22.
        QCOMPARE(b.Commands(), QStringList{"C:22"});
    }

    void serialRuleStopsBeforeProgramming_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("refused");
        QTest::newRow("35999999, 2.20") << "35999999" << "ZK4500_2_20.bin" << true;
        QTest::newRow("35999999, 2.19") << "35999999" << "ZK4500_2_19.bin" << false;
        QTest::newRow("36000000, 2.19") << "36000000" << "ZK4500_2_19.bin" << true;
        QTest::newRow("36000000, 2.20") << "36000000" << "ZK4500_2_20.bin" << false;
    }
    void serialRuleStopsBeforeProgramming()
    {
        QFETCH(QString, serial);
        QFETCH(QString, file);
        QFETCH(bool, refused);
        // Over 48 KiB, so both block sums have four digits.
        FlashBench b(file, FirmwareFixture::ImageWithFullSums(60000, 11), {"--sim-serial", serial});
        // A known state text shows that a refusal by the serial rule leaves the display as it was.
        b.update->display().SetProgState("before", Qt::white);
        const auto result = b.update->LoadSelected();
        if (refused) {
            QCOMPARE(result, FirmwareUpdate::LoadResult::Refused);
            QCOMPARE(b.h.prompt.messages.size(), 1);
            QVERIFY(b.h.prompt.messages.first().startsWith("For serial number"));
            // Only C:22 was sent, so the rule is checked before the start command.
            QCOMPARE(b.Commands(), QStringList{"C:22"});
            QCOMPARE(b.update->display().ProgState(), QString("before"));
        } else {
            QCOMPARE(result, FirmwareUpdate::LoadResult::Complete);
        }
    }

    void cutTransferFailsWithItsReason()
    {
        const QByteArray image = FirmwareFixture::ImageWithFullSums(256 * 1024, 5);
        FlashBench b("ZK4500_2_10.bin", image, {"--sim-flash-cut"});
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        QCOMPARE(b.update->display().ProgStateColour(), QColor(255, 0, 0));
        // Which step, what the unit answered, what was expected.
        QCOMPARE(b.h.prompt.messages.size(), 1);
        // The message must quote the step C:56 and the two values 0001 and 0000.
        QVERIFY2(b.h.prompt.messages.first().contains("\"C:56\")") && b.h.prompt.messages.first().contains("\"0001\"")
                     && b.h.prompt.messages.first().contains("\"0000\""),
                 qPrintable(b.h.prompt.messages.first()));
        // Nothing was written, C:50 was never sent and the session stays connected.
        QVERIFY(b.h.unit().Module<SimFirmware>()->flash.isEmpty());
        QVERIFY(!b.Commands().contains("C:50"));
        QCOMPARE(b.h.session->usbText(), QString("USB OK"));
    }

    void unitThatNeverEnds()
    {
        FlashBench b("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(20000, 5), {"--sim-flash-no-end"});
        // With the progress wait cut to 300 ms, a unit that never sends its end report fails
        // within that wait.
        b.update->flash().ProgressTimeoutMs = 300;
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY(b.h.prompt.messages.first().contains("no progress report"));
        QCOMPARE(b.h.session->usbText(), QString("USB OK"));
        // The download is idle again, so a new run may start.
        QVERIFY(!b.update->flash().Busy());
    }

    // A run that stops early keeps the message the operator knows and adds
    // the step, what the unit answered (or that it did not) and what was
    // expected.
    void earlyStopsGiveTheirReason_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("reason");
        QTest::addColumn<QString>("lastCommand");
        QTest::newRow("start command silent")
            << QStringList{"--sim-fault", "no-reply,C:5600"} << "Failed Try restarting Unit "
            << QStringList{"(\"C:5600\")", "expected \"OK\"", "answered \""} << "C:5600";
        QTest::newRow("start command refused")
            << QStringList{"--sim-fault", "refuse,C:5600"} << "Failed Try restarting Unit "
            << QStringList{"(\"C:5600\")", "answered \"FAIL", "expected \"OK\""} << "C:5600";
        QTest::newRow("no first report")
            << QStringList{"--sim-flash-no-end", "--sim-flash-step-ms", "5000"} << "Failed Try restarting Unit Count out2 "
            << QStringList{"after the file transfer", "(\"0000\")", "no progress report", "0.2 s"} << "C:56";
    }
    void earlyStopsGiveTheirReason()
    {
        QFETCH(QStringList, sim);
        QFETCH(QString, prefix);
        QFETCH(QStringList, reason);
        QFETCH(QString, lastCommand);
        FlashBench b("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(2000, 5), sim);
        // 200 ms waits make silent steps fail fast and produce the 0.2 s figure.
        b.h.session->setCommandTimeoutMs(200);
        b.update->flash().FirstReportTimeoutMs = 200;
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        QCOMPARE(b.h.prompt.messages.size(), 1);
        const QString message = b.h.prompt.messages.first();
        QVERIFY2(message.startsWith(prefix), qPrintable(message));
        for (const QString &part : reason)
            QVERIFY2(message.contains(part), qPrintable(part + " not in: " + message));
        // The last command sent is the step that failed, and C:50 never follows.
        QVERIFY(b.Commands().last().startsWith(lastCommand));
        QVERIFY(!b.Commands().contains("C:50"));
    }

    void missingFile()
    {
        FlashBench b("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(2000, 5));
        // The file is removed after it was selected, so the failure comes from reading it.
        QFile::remove(b.h.folder() + "/ZK4500_2_10.bin");
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        QCOMPARE(b.h.prompt.messages, QStringList{"File does not exist!"});
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        QVERIFY(!b.Commands().join(' ').contains("C:56"));
    }

    void unitLeavesWhileProgramming()
    {
        FlashBench b("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(256 * 1024, 5), {"--sim-flash-step-ms", "20"});
        // Once progress reports start, the unit is unplugged 50 ms later, while 20 ms steps are
        // still working through a 256 KiB image.
        QObject::connect(&b.update->flash(), &FlashDownload::StepChanged, [&b](FlashDownload::Step step) {
            if (step == FlashDownload::Step::Progress)
                QTimer::singleShot(50, [&b] { b.h.bus().Unplug(); });
        });
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY(b.h.prompt.messages.first().contains("disconnected"));
        // The display says the unit is gone, not connected.
        QCOMPARE(b.h.session->usbText(), QString("USB OFF"));
    }

    void secondClickDuringARunIsIgnored()
    {
        FlashBench b("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(64 * 1024, 5));
        FirmwareUpdate::LoadResult inner = FirmwareUpdate::LoadResult::Complete;
        bool clicked = false;
        // On the first Progress step a second LoadSelected is queued on a zero timer; it runs from
        // the event loop while the outer run is still busy and must be refused, while the outer
        // run still completes.
        QObject::connect(&b.update->flash(), &FlashDownload::StepChanged, [&](FlashDownload::Step step) {
            if (step == FlashDownload::Step::Progress && !clicked) {
                clicked = true;
                QTimer::singleShot(0, [&] { inner = b.update->LoadSelected(); });
            }
        });
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Complete);
        QVERIFY(clicked);
        QCOMPARE(inner, FirmwareUpdate::LoadResult::Refused);
    }
};

QTEST_MAIN(TestFirmwareFlash)
#include "tst_firmware_flash.moc"
