/*
 * Checks, against a simulated unit, that FirmwareUpdate vets the files of an update as a set and
 * that a refusal names the unit's state before any file size. Each case writes files into the
 * harness folder and, except the LOADER case, calls TabSelected to list and select them. It then
 * clears the unit's record of received commands and runs Load Selected, FIRMWARE, LOADER or
 * programming from the card. Afterwards it reads that record, the prompt messages, the display's
 * state text and the simulated flash or card. The card actions return CardUpdate results, and Load
 * Selected returns a FirmwareUpdate::LoadResult.
 */
#include "FirmwareFixture.h"

#include "device/sim/SimFirmware.h"
#include "device/sim/SimFirmwareCard.h"
#include "firmware/FirmwareFileCheck.h"
#include "firmware/FirmwareUpdate.h"
#include "tests/support/SimHarness.h"

#include <QTest>

// Every file of an update is checked, for its size and its kind, before
// the first command: nothing reaches the unit or its card unless the whole
// set is right, and a refusal says the sizes.
class TestFirmwareFileTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeSetOrNothing_data()
    {
        QTest::addColumn<bool>("qv3");
        QTest::addColumn<int>("firmwareSize");  // -1: none
        QTest::addColumn<int>("bootSize");      // -1: none
        QTest::addColumn<bool>("loader");       // LOADER with the list's selection, not Load Selected
        QTest::addColumn<QStringList>("said");  // empty: the update goes through
        // FlashLength is the largest ZK4500s image accepted: one byte more is refused, with both
        // numbers in the message.
        const int flash = int(FirmwareFileCheck::FlashLength);
        QTest::newRow("ZK4500s, 0 bytes") << false << 0 << -1 << false << QStringList{"is empty (0 bytes)"};
        QTest::newRow("ZK4500s, 1 byte") << false << 1 << -1 << false << QStringList{"1 bytes", "255"};
        QTest::newRow("ZK4500s, flash size") << false << flash << -1 << false << QStringList();
        QTest::newRow("ZK4500s, flash size + 1")
            << false << flash + 1 << -1 << false << QStringList{QString::number(flash + 1), QString::number(flash)};
        // A QV3 boot loader may hold 64000 bytes: 64000 passes, while 64001 is refused with the
        // file name, its size and the limit.
        QTest::newRow("QV3, boot loader 64000") << true << 5000 << 64000 << false << QStringList();
        QTest::newRow("QV3, boot loader 64001") << true << 5000 << 64001 << false
                                                << QStringList{"QV3Boot_2_20.bin", "64001", "64000"};
        QTest::newRow("QV3, firmware 64001") << true << 64001 << 3000 << false << QStringList{"64001"};
        QTest::newRow("QV3, firmware 1 byte") << true << 1 << 3000 << false << QStringList{"QV3_2_20.bin", "1 bytes"};
        // LOADER with the list's selection would send the firmware file, which is not a boot
        // loader; the refusal names that file and the QV3Boot_*.bin pattern.
        QTest::newRow("QV3, firmware chosen for LOADER") << true << 5000 << 3000 << true
                                                         << QStringList{"QV3_2_20.bin", "QV3Boot_*.bin"};
    }
    void wholeSetOrNothing()
    {
        QFETCH(bool, qv3);
        QFETCH(int, firmwareSize);
        QFETCH(int, bootSize);
        QFETCH(bool, loader);
        QFETCH(QStringList, said);
        SimHarness h(qv3 ? SimModel::QV3 : SimModel::ZK4500s,
                     {"--sim-serial", qv3 ? "36012345" : "35012345", "--sim-flash-step-ms", "1"});
        // No pause between QV3 steps and a 2 s command wait keep the passing rows fast.
        h.session->setQv3PauseMs(0);
        h.session->setCommandTimeoutMs(2000);
        FirmwareUpdate update(*h.session);
        const QString name = qv3 ? "QV3_2_20.bin" : "ZK4500_2_10.bin";
        // The unit reports its sums with four digits: the image's have four too.
        const QByteArray firmware = firmwareSize < 1024 ? FirmwareFixture::Image(firmwareSize, 3)
                                                        : FirmwareFixture::ImageWithFullSums(firmwareSize, 3);
        QVERIFY(FirmwareFixture::Write(h.folder() + "/" + name, firmware));
        // A size of -1 means no boot loader file; only the ZK4500s rows use it.
        if (bootSize >= 0)
            QVERIFY(FirmwareFixture::Write(h.folder() + "/QV3Boot_2_20.bin", FirmwareFixture::Image(bootSize, 4)));
        update.TabSelected();
        QCOMPARE(update.display().SelectedEntry(), name);
        // Commands sent while listing are forgotten, so the later empty check sees only what the
        // action sent.
        h.unit().ClearReceived();

        if (loader) {
            QCOMPARE(update.CopyLoader(), CardUpdate::CopyResult::Refused);
        } else {
            const FirmwareUpdate::LoadResult result = update.LoadSelected();
            if (said.isEmpty())
                QCOMPARE(result, qv3 ? FirmwareUpdate::LoadResult::Passed : FirmwareUpdate::LoadResult::Complete);
            else
                QCOMPARE(result, FirmwareUpdate::LoadResult::Failed);
        }

        if (said.isEmpty()) {
            QVERIFY2(h.prompt.messages.isEmpty(), qPrintable(h.prompt.messages.join('\n')));
            if (qv3) {
                const SimFirmwareCard &card = *h.unit().Module<SimFirmwareCard>();
                // A passing row must leave the exact image on the card or in the flash.
                QCOMPARE(card.cardFirmware, firmware);
                QCOMPARE(card.cardBoot.size(), bootSize);
            } else {
                QCOMPARE(h.unit().Module<SimFirmware>()->flash, firmware);
            }
            return;
        }
        // Not one command, not one byte: the unit and its card are as they were.
        QVERIFY2(h.unit().Received().empty(), qPrintable(h.unit().ReceivedCommands().join(' ')));
        QCOMPARE(h.prompt.messages.size(), 1);
        for (const QString &word : said)
            QVERIFY2(h.prompt.messages.first().contains(word), qPrintable(h.prompt.messages.first() + " lacks " + word));
        // A refusal still sets the state text to Programming failed and leaves no firmware on the
        // card or in the flash.
        QCOMPARE(update.display().ProgState(), QString("Programming failed"));
        if (qv3)
            QVERIFY(!h.unit().Module<SimFirmwareCard>()->cardHasFirmware);
        else
            QVERIFY(h.unit().Module<SimFirmware>()->flash.isEmpty());
    }

    // A boot loader chosen for LOADER goes onto the card.
    void loaderTakesABootLoader()
    {
        SimHarness h(SimModel::QV3, {"--sim-serial", "36012345"});
        h.session->setQv3PauseMs(0);
        FirmwareUpdate update(*h.session);
        const QByteArray boot = FirmwareFixture::Image(700, 9);
        QVERIFY(FirmwareFixture::Write(h.folder() + "/QV3Boot_2_20.bin", boot));
        // SendFilePath is set directly, without TabSelected, so the boot loader is the chosen file
        // even though the list does not offer it.
        update.catalogue().SendFilePath = h.folder() + "/QV3Boot_2_20.bin";
        QCOMPARE(update.CopyLoader(), CardUpdate::CopyResult::Passed);
        QCOMPARE(h.unit().Module<SimFirmwareCard>()->cardBoot, boot);
    }

    // Wrong reasons are not given: the unit's state (none, waiting for its
    // boot code, a ZK4500s without a card) is the reason, never the size of
    // a 70 KB file or a card that may hold no firmware; nothing is sent.
    void refusalsGiveTheRightReason_data()
    {
        QTest::addColumn<SimModel>("model");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reason");
        const QStringList absent{"--sim-absent"};
        QTest::newRow("no unit, Load Selected") << SimModel::QV3 << absent << "load" << "No unit is connected";
        QTest::newRow("no unit, FIRMWARE") << SimModel::QV3 << absent << "firmware" << "No unit is connected";
        QTest::newRow("no unit, LOADER") << SimModel::QV3 << absent << "loader" << "No unit is connected";
        QTest::newRow("boot loader, Load Selected") << SimModel::ZK4500sBoot << QStringList() << "load" << "boot code";
        QTest::newRow("boot loader, FIRMWARE") << SimModel::ZK4500sBoot << QStringList() << "firmware" << "boot code";
        QTest::newRow("boot loader, from card") << SimModel::ZK4500sBoot << QStringList() << "program" << "Only a QV3";
        QTest::newRow("ZK4500s, from card") << SimModel::ZK4500s << QStringList() << "program" << "Only a QV3";
        QTest::newRow("ZK4500s, FIRMWARE") << SimModel::ZK4500s << QStringList() << "firmware" << "Only a QV3";
        QTest::newRow("ZK4500s, LOADER") << SimModel::ZK4500s << QStringList() << "loader" << "Only a QV3";
    }
    void refusalsGiveTheRightReason()
    {
        QFETCH(SimModel, model);
        QFETCH(QStringList, sim);
        QFETCH(QString, action);
        QFETCH(QString, reason);
        SimHarness h(model, sim);
        FirmwareUpdate update(*h.session);
        // Too long for the card: the wrong reason if the unit's state were not asked first.
        QVERIFY(FirmwareFixture::Write(h.folder() + "/ZK4500_2_10.bin", FirmwareFixture::Image(70000, 1)));
        QVERIFY(FirmwareFixture::Write(h.folder() + "/QV3Boot_2_10.bin", FirmwareFixture::Image(70000, 2)));
        update.TabSelected();
        // LOADER takes the boot loader file, and the other actions take the firmware file.
        update.catalogue().SendFilePath = h.folder() + (action == "loader" ? "/QV3Boot_2_10.bin" : "/ZK4500_2_10.bin");
        h.unit().ClearReceived();
        bool refused = false;
        // Each action has its own refusal value: Refused for Load Selected and the copies, NotQv3
        // for programming from the card.
        if (action == "load")
            refused = update.LoadSelected() == FirmwareUpdate::LoadResult::Refused;
        else if (action == "program")
            refused = update.ProgramFromCard() == CardUpdate::ProgramResult::NotQv3;
        else
            refused = (action == "loader" ? update.CopyLoader() : update.CopyFirmware()) == CardUpdate::CopyResult::Refused;
        QVERIFY(refused);
        QVERIFY(h.unit().Received().empty());
        QCOMPARE(h.prompt.messages.size(), 1);
        const QString message = h.prompt.messages.first();
        QVERIFY2(message.contains(reason), qPrintable(message));
        // These words belong to the size, serial and card-content messages, any of which would be
        // the wrong reason here.
        for (const char *wrong : {"64000", "serial number", "may hold no firmware"})
            QVERIFY2(!message.contains(wrong), qPrintable(message));
    }
};

QTEST_MAIN(TestFirmwareFileTable)
#include "tst_firmware_filetable.moc"
