/*
 * Checks UnitHousekeeping's clock, erase, picture store and USB store commands against simulated
 * units. Each test builds a SimHarness, wraps its session and prompt in a UnitHousekeeping and
 * presses a command. It then checks the commands the unit logged, the state of the simulated
 * modules, and the button captions and colours. Harness options set the simulated unit's erase
 * reply, faults, picture count or absence, and prompt answers supply yes or no to confirmation
 * questions.
 */
#include "config/UnitHousekeeping.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimIdentity.h"
#include "device/sim/SimPictures.h"
#include "resources/StringTable.h"
#include "tests/support/SimHarness.h"

#include <QTest>

namespace {

// The full log, unfiltered; tests clear it before the step they check.
QStringList CommandsSent(SimHarness &h)
{
    return h.unit().ReceivedCommands();
}

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

}

class TestConfigHousekeeping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clockCommand_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("command");
        // "C:24" plus two-digit year, month, day, hour, minute and second: 2011-03-05 09:07:02
        // gives 11 03 05 09 07 02.
        QTest::newRow("5 March 2011 09:07:02") << QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)) << "C:24110305090702";
        // Only the year's last two digits go out, so 1999 gives "99".
        QTest::newRow("last second of 1999") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << "C:24991231235959";
        QTest::newRow("2030") << QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0)) << "C:24300101000000";
    }
    void clockCommand()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, command);
        QCOMPARE(UnitHousekeeping::ClockCommand(time), command);
    }

    void synchroniseSetsTheUnitClock()
    {
        SimHarness h(SimModel::ZK4500s);
        const QDateTime host(QDate(2024, 6, 1), QTime(12, 0, 0));
        // The host clock is fixed to another date, showing the unit clock follows the time passed
        // to the click.
        h.unit().SetHostClock([host] { return host; });
        UnitHousekeeping hk(*h.session, h.prompt);
        hk.CmdRTCUpdateClick(QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)));
        // C:25 reads the unit clock back, shown as dd/mm/yy hh:mm:ss.
        QCOMPARE(h.session->Command("C:25").Shown(), QString("05/03/11 09:07:02"));
        // A C:24 command too short for a time is answered "FAIL :24".
        QCOMPARE(h.session->Command("C:2411").Shown(), QString("FAIL :24"));
    }

    void eraseButton_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("erases");
        // An empty reply or a single blank passes; any other reply fails while still counting one
        // erase.
        QTest::newRow("yes, empty reply") << QStringList{} << true << "Pass" << 1;
        QTest::newRow("yes, single blank") << QStringList{"--sim-erase-reply", " "} << true << "Pass" << 1;
        QTest::newRow("yes, other reply") << QStringList{"--sim-erase-reply", "E1"} << true << "Fail" << 1;
        // With this fault set, the failure comes with no erase counted.
        QTest::newRow("yes, refused") << QStringList{"--sim-fault", "garbage,C:59"} << true << "Fail" << 0;
        // Answering no sends nothing and leaves the caption at "Formatting".
        QTest::newRow("no sends nothing") << QStringList{} << false << "Formatting" << 0;
    }
    void eraseButton()
    {
        QFETCH(QStringList, sim);
        QFETCH(bool, yes);
        QFETCH(QString, caption);
        QFETCH(int, erases);
        SimHarness h(SimModel::ZK4500s, sim);
        UnitHousekeeping hk(*h.session, h.prompt);
        h.prompt.answers = {yes};
        h.unit().ClearReceived();
        // confirmed is true exactly when the caption reads "Pass".
        QCOMPARE(hk.CmdFormatClick().confirmed, caption == "Pass");
        // The question is asked in every row, including the one answered no.
        QCOMPARE(h.prompt.messages, QStringList{"Do you want to delete all Stored images?"});
        QCOMPARE(hk.CmdFormatCaption(), caption);
        QCOMPARE(h.unit().Module<SimConfig>()->erases, erases);
        if (!yes) {
            QVERIFY(CommandsSent(h).isEmpty());
            // With no, the colour is never set.
            QVERIFY(!hk.CardFormatColor().isValid());
        } else {
            QCOMPARE(hk.CardFormatColor(), caption == "Pass" ? kGreen : kRed);
        }
    }

    void eraseEmptiesAndStoreAddsToThePictureStore()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-pictures", "12"});
        const SimPictures &store = *h.unit().Module<SimPictures>();
        // size_t on the expected side because QCOMPARE needs both values of the same type.
        QCOMPARE(store.pictures.size(), size_t(12));
        UnitHousekeeping hk(*h.session, h.prompt);
        hk.CmdStorePicClick();
        // Storing adds one picture; CommissionFormat then empties the store without asking.
        QCOMPARE(store.pictures.size(), size_t(13));
        QVERIFY(hk.CommissionFormat().confirmed);
        QVERIFY(store.pictures.empty());
    }

    void eraseWithoutUnitFails()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        UnitHousekeeping hk(*h.session, h.prompt);
        h.prompt.answers = {true};
        // With no unit, answering yes still ends in "Fail".
        QVERIFY(!hk.CmdFormatClick().confirmed);
        QCOMPARE(hk.CmdFormatCaption(), QString("Fail"));
    }

    void commissionFormat_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<bool>("pass");
        QTest::newRow("empty reply") << QStringList{} << true;
        // Unlike the erase button, where a single blank reply passes.
        QTest::newRow("single blank is a failure here") << QStringList{"--sim-erase-reply", " "} << false;
    }
    void commissionFormat()
    {
        QFETCH(QStringList, sim);
        QFETCH(bool, pass);
        SimHarness h(SimModel::ZK4500s, sim);
        UnitHousekeeping hk(*h.session, h.prompt);
        QList<QColor> seen;
        // Records the colour at each CardFormatChanged so the order of colours can be checked.
        connect(&hk, &UnitHousekeeping::CardFormatChanged, [&] { seen << hk.CardFormatColor(); });
        QCOMPARE(hk.CommissionFormat().confirmed, pass);
        QVERIFY(h.prompt.messages.isEmpty());  // no question
        // (255,128,128) comes first, then green on a pass or red on a failure.
        QCOMPARE(seen, (QList<QColor>{QColor(255, 128, 128), pass ? kGreen : kRed}));
        QCOMPARE(h.unit().Module<SimConfig>()->erases, 1);
    }

    void usbStoreSwitch()
    {
        SimHarness h(SimModel::ZK4500s);
        UnitHousekeeping hk(*h.session, h.prompt);
        // The caption names the state a click will set: "On" while the store is off.
        QCOMPARE(hk.CmdUSBStoreCaption(), QString("USB Store On"));
        hk.CmdUSBStoreClick();
        QVERIFY(h.unit().Module<SimConfig>()->usbStore);
        QCOMPARE(hk.CmdUSBStoreCaption(), QString("USB Store Off"));
        hk.CmdUSBStoreClick();
        QVERIFY(!h.unit().Module<SimConfig>()->usbStore);
        QCOMPARE(hk.CmdUSBStoreCaption(), QString("USB Store On"));
    }

    void usbStoreInAnotherLanguage()
    {
        // A second block whose text 210 differs from the button's first caption.
        StringTable &table = StringTable::instance();
        const int base = table.languageBase();
        // Moves the table to base 352, the block this text loads.
        table.setLanguageBase(100 + 252);
        QString text = "99\t252\n100\tEnglish\n352\tDeutsch\n462\tUSB-Speicher ein\n463\tUSB-Speicher aus\n604\tEND\n";
        QVERIFY(table.loadFromText(text));
        SimHarness h(SimModel::ZK4500s);
        UnitHousekeeping hk(*h.session, h.prompt);
        h.unit().ClearReceived();
        hk.CmdUSBStoreClick();
        QCOMPARE(CommandsSent(h), QStringList{"C:340"});
        QCOMPARE(hk.CmdUSBStoreCaption(), QString("USB-Speicher ein"));
        // The table is a shared singleton, so its base and default strings are restored for later
        // tests.
        table.setLanguageBase(base);
        QVERIFY(table.loadFromFile(":/vimbrola/strings.txt"));
    }

    void storeNewPicture()
    {
        SimHarness h(SimModel::QV3);
        UnitHousekeeping hk(*h.session, h.prompt);
        h.unit().ClearReceived();
        hk.CmdStorePicClick();
        // On the QV3 model, storing a picture sends C:39 alone.
        QCOMPARE(CommandsSent(h), QStringList{"C:39"});
        QCOMPARE(h.unit().Module<SimConfig>()->storedPictures, 1);
    }
};

QTEST_MAIN(TestConfigHousekeeping)
#include "tst_config_housekeeping.moc"
