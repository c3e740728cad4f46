/*
 * Tests the card protocol's text formats (data blocks, start commands, version text, checksums and
 * card-value replies) and the firmware update's card flows against a simulated unit. CardBench
 * wraps a SimHarness with a fixed serial, and each test puts files into the harness folder, calls
 * TabSelected, clears the commands received so far, and then runs a copy, a load or a
 * program-from-card. The checks read the simulated card module, the command texts the unit
 * received, the prompt messages and the update's display state.
 */
#include "FirmwareFixture.h"

#include "device/EventWait.h"
#include "device/sim/SimFirmwareCard.h"
#include "device/sim/SimIdentity.h"
#include "firmware/CardProtocol.h"
#include "firmware/FirmwareUpdate.h"
#include "resources/StringTable.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// A QV3 on the simulated bus and a firmware update working on it.
struct CardBench
{
    // The fixed serial always comes first and the caller's simulator options are appended after
    // it.
    explicit CardBench(const QStringList &simArgs = {}, SimModel model = SimModel::QV3)
        : h(model, QStringList{"--sim-serial", "36012345"} + simArgs)
    {
        // With no pause the tests don't wait between QV3 commands, and a one-second timeout limits
        // how long a run with no reply can take.
        h.session->setQv3PauseMs(0);
        h.session->setCommandTimeoutMs(1000);
        update = std::make_unique<FirmwareUpdate>(*h.session);
    }

    void Put(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(FirmwareFixture::Write(h.folder() + "/" + name, bytes));
    }

    QStringList Commands()
    {
        QStringList list;
        // Each received entry pairs something with the raw command in second, which CommandText
        // turns into text such as "C:532".
        for (const auto &r : h.unit().Received())
            list << QString::fromLatin1(SimUnit::CommandText(r.second));
        return list;
    }

    // The harness unit must carry a SimFirmwareCard module, because the pointer is dereferenced
    // without a check.
    SimFirmwareCard &card() { return *h.unit().Module<SimFirmwareCard>(); }

    // Declared before update, so the session exists when update is built from it, and update is
    // destroyed first because members are destroyed in reverse order.
    SimHarness h;
    std::unique_ptr<FirmwareUpdate> update;
};

}

class TestFirmwareCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataBlock()
    {
        const QByteArray file = QByteArray::fromHex("0102FF");
        // Bytes 01+02+FF add up to 0x102, which wraps to the "02" after "C:531". The three bytes
        // are followed by zeros up to 32 data bytes, or 64 hex characters, so the block is 5+2+64
        // = 71 characters long.
        QCOMPARE(CardProtocol::DataBlock(file, 0), QString("C:53102") + "0102FF" + QString(58, '0'));
        QCOMPARE(CardProtocol::DataBlock(file, 0).size(), 71);
        // The block sum wraps at 256.
        const QByteArray full(32, char(0x10));
        // 32 bytes of 0x10 add up to 0x200, whose low byte is 00.
        QCOMPARE(CardProtocol::DataBlock(full, 0).mid(5, 2), QString("00"));
    }

    void commands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // The start command is "C:5301", then the length and the checksum as six decimal digits
        // each, then the four-character version.
        QTest::newRow("firmware start") << CardProtocol::FirmwareStartCommand(33, 1234, "0220") << "C:53010000330012340220";
        // The boot loader start has no version, just the length and the checksum as six decimal
        // digits each after "C:5302".
        QTest::newRow("boot start") << CardProtocol::BootLoaderStartCommand(64000, 65535) << "C:5302064000065535";
        QTest::newRow("version QV3_2_20") << CardProtocol::VersionText("QV3_2_20.bin") << "0220";
        // With a two-digit first number the expected text is "01_0", as this row pins it.
        QTest::newRow("version QV3_12_05") << CardProtocol::VersionText("QV3_12_05.bin") << "01_0";
        // The checksum is the byte sum modulo 65536: 300 × 255 = 76500, which wraps to 10964.
        QTest::newRow("file checksum") << QString::number(CardProtocol::FileChecksum(QByteArray(300, char(0xFF)))) << QString::number((300 * 255) % 65536);
    }
    void commands()
    {
        QFETCH(QString, command);
        QTEST(command, "expected");
    }

    // Copies of 289 and 64000 bytes against the simulated QV3: one block
    // for every started 32 bytes, the last filled with zeros.
    void copyBlocks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blocks");
        // 289 bytes make nine full blocks and one block holding a single byte, so ten blocks in
        // all; 64000 bytes divide into exactly 2000 blocks.
        QTest::newRow("289 bytes") << 289 << 10;
        QTest::newRow("64000 bytes") << 64000 << 2000;
    }
    void copyBlocks()
    {
        QFETCH(int, length);
        QFETCH(int, blocks);
        CardBench b;
        const QByteArray file = FirmwareFixture::Image(length, 21);
        b.Put("QV3_2_20.bin", file);
        b.update->TabSelected();
        // Commands sent during set-up are dropped, so the indexes into sent below count only the
        // copy.
        b.h.unit().ClearReceived();
        QCOMPARE(b.update->CopyFirmware(), CardUpdate::CopyResult::Passed);
        QCOMPARE(b.card().blocks, blocks);
        QVERIFY(b.card().cardFirmware == file);
        QCOMPARE(b.card().cardVersion, QString("0220"));
        QCOMPARE(b.update->display().ProgState(), QString("Programming Passed"));
        QCOMPARE(b.update->display().ProgStateColour(), QColor(0, 255, 0));
        QCOMPARE(b.update->display().ProgressMax(), length);
        // The whole file is on the card: the bar is full.
        QCOMPARE(b.update->display().ProgressValue(), length);
        const QStringList sent = b.Commands();
        // "C:532" closes the transfer after the last data block.
        QCOMPARE(sent.last(), QString("C:532"));
        if (length == 289) {
            QCOMPARE(sent.first(), CardProtocol::FirmwareStartCommand(289, CardProtocol::FileChecksum(file), "0220"));
            // Characters 6 to 11 of the start command hold the length, zero-padded to six digits.
            QCOMPARE(sent.first().mid(6, 6), QString("000289"));
            // Index 0 is the start command, so index 10 is block 9, whose only byte is byte 288. A
            // sum of one byte equals that byte, so the sum and the data show the same two hex
            // digits, followed by 62 zeros.
            QCOMPARE(sent.at(10), "C:531" + NumToHex(static_cast<uint8_t>(file.at(288))) + NumToHex(static_cast<uint8_t>(file.at(288))) + QString(62, '0'));
        }
    }

    void badBlockFailsTheCopy()
    {
        // 1000 bytes make 32 blocks (31 full and one of 8 bytes), and the simulator marks block 7
        // as bad.
        CardBench b({"--sim-card-bad-block", "7"});
        b.Put("QV3_2_20.bin", FirmwareFixture::Image(1000, 3));
        b.update->TabSelected();
        QCOMPARE(b.update->CopyFirmware(), CardUpdate::CopyResult::Failed);
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        QCOMPARE(b.update->display().ProgStateColour(), QColor(255, 0, 0));
        // Every block was still sent: only the unit's final answer decides.
        QCOMPARE(b.card().blocks, 32);
        QVERIFY(!b.card().cardHasFirmware);
        // A failed copy asks nothing and posts no message; the failure shows only in the progress
        // state.
        QVERIFY(b.h.prompt.messages.isEmpty());
    }

    void overlongFileIsRefusedBeforeSending()
    {
        CardBench b;
        // One byte over the 64000-byte limit, so the copy is refused as TooLong with nothing sent
        // and a single message naming the limit.
        b.Put("QV3_2_20.bin", FirmwareFixture::Image(64001, 3));
        b.update->TabSelected();
        b.h.unit().ClearReceived();
        QCOMPARE(b.update->CopyFirmware(), CardUpdate::CopyResult::TooLong);
        QVERIFY(b.h.unit().Received().empty());
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY(b.h.prompt.messages.first().contains("64000"));
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
    }

    void missingFileIsSilent()
    {
        CardBench b;
        // The path is set directly to a file that doesn't exist. CopyLoader returns Missing with
        // no command and no message, and leaves the state set just before untouched.
        b.update->catalogue().SendFilePath = b.h.folder() + "/QV3_9_99.bin";
        b.update->display().SetProgState("Programming", QColor(255, 128, 128));
        b.h.unit().ClearReceived();
        QCOMPARE(b.update->CopyLoader(), CardUpdate::CopyResult::Missing);
        QVERIFY(b.h.unit().Received().empty());
        QVERIFY(b.h.prompt.messages.isEmpty());
        QCOMPARE(b.update->display().ProgState(), QString("Programming"));
    }

    // Load Selected on a QV3: firmware, then its boot loader, then the card's values.
    void loadSelectedThroughCard()
    {
        CardBench b;
        const QByteArray firmware = FirmwareFixture::Image(5000, 8);
        const QByteArray boot = FirmwareFixture::Image(700, 9);
        b.Put("QV3_2_20.bin", firmware);
        b.Put("QV3Boot_2_20.bin", boot);
        b.update->TabSelected();
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Passed);
        QVERIFY(b.card().cardFirmware == firmware);
        QVERIFY(b.card().cardBoot == boot);
        UpdateDisplay &d = b.update->display();
        QCOMPARE(d.ProgState(), QString("Programming Passed"));
        QCOMPARE(d.Text("txtVERQV3SD"), QString("0220"));
        // Formats a 16-bit sum as four upper-case hex digits, zero-padded, the form the display
        // uses; 0x3C becomes "003C".
        const auto hex4 = [](quint16 v) { return QString("%1").arg(v, 4, 16, QChar('0')).toUpper(); };
        QCOMPARE(d.Text("txtCSUMQV3FWSD"), hex4(CardProtocol::FileChecksum(firmware)));
        QCOMPARE(d.Text("txtCSUMQV3BOOTSD"), hex4(CardProtocol::FileChecksum(boot)));
        // After the run the send path is left on the boot loader, the last file copied.
        QCOMPARE(b.update->catalogue().SendFilePath, b.h.folder() + "/QV3Boot_2_20.bin");
        QVERIFY(b.h.prompt.messages.isEmpty());
    }

    // A firmware copy that failed or was refused stops the run before the
    // boot loader: the card never holds a new boot loader beside old firmware.
    void failedFirmwareCopyStopsBeforeTheBootLoader_data()
    {
        QTest::addColumn<QStringList>("sim");
        // Block 3 exists only in the firmware copy (4 blocks); the boot loader has one.
        QTest::newRow("damaged block") << QStringList{"--sim-card-bad-block", "3"};
        // The unit refuses the firmware start command itself, so no block is sent.
        QTest::newRow("start refused") << QStringList{"--sim-fault", "refuse,C:5301"};
        QTest::newRow("end refused") << QStringList{"--sim-fault", "refuse,C:532,1"};
    }
    void failedFirmwareCopyStopsBeforeTheBootLoader()
    {
        QFETCH(QStringList, sim);
        CardBench b(sim);
        b.Put("QV3_2_20.bin", FirmwareFixture::Image(100, 8));
        b.Put("QV3Boot_2_20.bin", FirmwareFixture::Image(32, 9));
        b.update->TabSelected();
        b.h.unit().ClearReceived();
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        QVERIFY(!b.card().cardHasFirmware);
        QVERIFY(b.card().cardBoot.isEmpty());
        // No boot loader start command went out in any of the three cases.
        QVERIFY(!b.Commands().join(' ').contains("C:5302"));
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
    }

    // An empty firmware or boot loader file is refused before any command.
    void emptyFilesRefused_data()
    {
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<QByteArray>("boot");
        QTest::newRow("empty firmware") << QByteArray() << FirmwareFixture::Image(300, 9);
        QTest::newRow("empty boot loader") << FirmwareFixture::Image(300, 8) << QByteArray();
    }
    void emptyFilesRefused()
    {
        QFETCH(QByteArray, firmware);
        QFETCH(QByteArray, boot);
        CardBench b;
        b.Put("QV3_2_20.bin", firmware);
        b.Put("QV3Boot_2_20.bin", boot);
        b.update->TabSelected();
        b.h.unit().ClearReceived();
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Failed);
        // The empty file is caught before the first command, and the only message mentions that it
        // is empty.
        QVERIFY(b.Commands().isEmpty());
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY(b.h.prompt.messages.first().contains("empty"));
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
        // The Test tab's copy buttons refuse it too.
        b.h.prompt.messages.clear();
        // Points the send path at whichever file is empty, then calls the matching single copy,
        // which must return Empty and send nothing.
        b.update->catalogue().SendFilePath = b.h.folder() + (firmware.isEmpty() ? "/QV3_2_20.bin" : "/QV3Boot_2_20.bin");
        QCOMPARE(firmware.isEmpty() ? b.update->CopyFirmware() : b.update->CopyLoader(), CardUpdate::CopyResult::Empty);
        QVERIFY(b.Commands().isEmpty());
    }

    // "Program UNIT form CARD" asks first, and shows a failure with its reason.
    void programFromCardOutcomes_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("reason");
        using R = CardUpdate::ProgramResult;
        // Declining sends nothing and shows only the question.
        QTest::newRow("declined") << QStringList{} << false << int(R::Declined) << QStringList{} << "";
        // An accepted question sends "C:58", which this card refuses.
        QTest::newRow("empty card") << QStringList{} << true << int(R::Refused) << QStringList{"C:58"} << "FAIL :58";
        // The simulator drops the reply to "C:58", and the wait ends with NoAnswer after the
        // shortened timeout.
        QTest::newRow("no answer") << QStringList{"--sim-fault", "no-reply,C:58"} << true << int(R::NoAnswer)
                                   << QStringList{"C:58"} << "did not answer";
    }
    void programFromCardOutcomes()
    {
        QFETCH(QStringList, sim);
        QFETCH(bool, answer);
        QFETCH(QString, reason);
        CardBench b(sim);
        // A shorter timeout keeps the no-answer row quick.
        b.h.session->setCommandTimeoutMs(300);
        // The prompt answers the question from this list in order.
        b.h.prompt.answers = {answer};
        b.h.unit().ClearReceived();
        QTEST(int(b.update->ProgramFromCard()), "result");
        QTEST(b.Commands(), "sent");
        // The question is always shown first, as string-table text 330.
        QCOMPARE(b.h.prompt.messages.first(), Txt(330));
        // Rows with no reason show only the question; the others add a second message carrying the
        // reason.
        if (reason.isEmpty()) {
            QCOMPARE(b.h.prompt.messages.size(), 1);
            return;
        }
        QCOMPARE(b.h.prompt.messages.size(), 2);
        QVERIFY2(b.h.prompt.messages.at(1).contains(reason), qPrintable(b.h.prompt.messages.at(1)));
        QCOMPARE(b.update->display().ProgState(), QString("Programming failed"));
    }

    void programFromCardRestartsWithNewVersion()
    {
        CardBench b;
        b.Put("QV3_2_20.bin", FirmwareFixture::Image(3000, 8));
        b.Put("QV3Boot_2_20.bin", FirmwareFixture::Image(300, 9));
        b.update->TabSelected();
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Passed);
        // A version is placed in the unit's field first, so the check below proves that a started
        // program clears it.
        b.update->display().SetText("txtVERQV3", "0301");
        // Both spies are attached before ProgramFromCard, so neither the unit's removal nor its
        // return can be missed.
        QSignalSpy removed(b.h.session.get(), &UnitSession::UnitRemoved);
        QSignalSpy arriving(b.h.session.get(), &UnitSession::UnitArriving);
        b.h.prompt.answers = {true};
        QCOMPARE(b.update->ProgramFromCard(), CardUpdate::ProgramResult::Started);
        QCOMPARE(b.update->display().ProgState(), QString("Programming WAIT FOR REBOOT"));
        QCOMPARE(b.update->display().ProgStateColour(), QColor(255, 128, 128));
        QCOMPARE(b.update->display().Text("txtVERQV3"), QString());
        QVERIFY(removed.wait(3000));
        QVERIFY(arriving.wait(3000));
        QCOMPARE(UnitModeNumber(b.h.session->mode()), 2);
        // The restarted unit answers "C:21" with 0220, the version copied onto the card by
        // LoadSelected above.
        QCOMPARE(b.h.session->Command("C:21").Shown(), QString("0220"));
    }

    // Without a unit nothing is loaded, and that is the reason given (not
    // the file's size); the CARD column shows no pieces of "No USB".
    void noUnitIsRefusedWithItsReason()
    {
        // The unit is absent and the file holds 70000 bytes, so its size could also be reported,
        // but the message must name the missing unit instead.
        CardBench b({"--sim-absent"}, SimModel::ZK4500s);
        b.Put("ZK4500_2_10.bin", FirmwareFixture::Image(70000, 8));
        b.update->TabSelected();
        QCOMPARE(b.update->LoadSelected(), FirmwareUpdate::LoadResult::Refused);
        // Nothing reached the unit, and the card's version and boot sum fields stay empty.
        QVERIFY(b.h.unit().Received().empty());
        QCOMPARE(b.h.prompt.messages.size(), 1);
        QVERIFY2(b.h.prompt.messages.first().contains("No unit is connected"), qPrintable(b.h.prompt.messages.first()));
        QCOMPARE(b.update->display().Text("txtCSUMQV3BOOTSD"), QString());
        QCOMPARE(b.update->display().Text("txtVERQV3SD"), QString());
    }

    void cardValuesOnlyFromTheirForm_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("version");
        // A reply is accepted only as hexadecimal digits ending in the version; "No USB", a
        // refusal, or a single non-hex letter (G) give no values at all.
        QTest::newRow("card values") << "1A2B3C4D0220" << "0220";
        QTest::newRow("no unit") << "No USB" << "";
        QTest::newRow("refusal") << "FAIL :46" << "";
        QTest::newRow("not hexadecimal") << "1A2B3C4G0220" << "";
    }
    void cardValuesOnlyFromTheirForm()
    {
        QFETCH(QString, reply);
        const CardProtocol::CardValues card = CardProtocol::ParseCardValues(reply);
        QTEST(card.version, "version");
        // The boot sum and the version are always filled or left empty together.
        QCOMPARE(card.bootSum.isEmpty(), card.version.isEmpty());
    }
};

QTEST_MAIN(TestFirmwareCard)
#include "tst_firmware_card.moc"
