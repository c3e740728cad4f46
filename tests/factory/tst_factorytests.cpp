/*
 * Tests the buttons of FactoryTests against a simulated unit shaped by --sim options: voltage
 * parsing and limits, the ROM test that depends on the board, the clock, the LEDs and the trigger
 * inputs, the order and reporting of Test ALL, and STOP. Each test clicks a button or calls Run,
 * then reads the button's verdict, colour, caption or detail, the TxtDEBUG box, the commands the
 * unit received through Sent(), and the bench's record of messages said and answers given.
 * KnowSerial gives the tests a serial without a C:22 showing in Sent(); without it, ROM reads the
 * serial itself.
 */
#include "tests/factory/FactoryBench.h"
#include "info/UnitInfo.h"
#include "factory/VoltageReading.h"

#include <QLocale>
#include <QTest>
#include <QTimer>

using V = TestIndicator::Verdict;
// Lets Verdict be used as the type of a QTest data column.
Q_DECLARE_METATYPE(TestIndicator::Verdict)

class TestFactoryTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void voltageReply_data()
    {
        // The reply is four 4-digit hex fields: camera volts, camera hundredths, battery volts and
        // battery hundredths, so 000C 0005 0003 001E gives 12.05 and 3.30.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("battery");
        QTest::newRow("12, 5, 3, 30") << "000C00050003001E" << "12.05" << "3.30";
        QTest::newRow("lower-case hex") << "000c000a0003001e" << "12.10" << "3.30";
        // Hundredths of 100 or more carry into the volts.
        QTest::newRow("hundredths carry") << "000C00640002005A" << "13.00" << "2.90";
        // Missing fields read as zero, so only the camera volts come from 000C.
        QTest::newRow("short reply") << "000C" << "12.00" << "0.00";
    }
    void voltageReply()
    {
        QFETCH(QString, reply);
        const VoltageReading v = VoltageReading::FromReply(reply);
        QTEST(v.CameraText(), "camera");
        QTEST(v.BatteryText(), "battery");
    }

    void supplyLimits_data()
    {
        // The camera passes from 11.30 to 12.70 and the battery from 2.60 to 3.70, both ends
        // included; the text fields show volts with two digits, so 9.50 appears as 09.50.
        QTest::addColumn<QString>("volts");
        QTest::addColumn<V>("psu");
        QTest::addColumn<V>("bat");
        QTest::addColumn<QString>("camText");
        QTest::addColumn<QString>("batText");
        QTest::newRow("12.05 and 3.30") << "12.05,3.30" << V::Passed << V::Passed << "12.05" << "3.30";
        QTest::newRow("camera 12.7 exactly") << "12.70,3.30" << V::Passed << V::Passed << "12.70" << "3.30";
        QTest::newRow("camera 12.71") << "12.71,3.30" << V::Failed << V::Passed << "12.71" << "3.30";
        QTest::newRow("camera 11.3 exactly") << "11.30,3.30" << V::Passed << V::Passed << "11.30" << "3.30";
        QTest::newRow("camera 11.29") << "11.29,3.30" << V::Failed << V::Passed << "11.29" << "3.30";
        QTest::newRow("battery 2.6 exactly") << "12.00,2.60" << V::Passed << V::Passed << "12.00" << "2.60";
        QTest::newRow("battery 2.59") << "12.00,2.59" << V::Passed << V::Failed << "12.00" << "2.59";
        QTest::newRow("battery 3.7 exactly") << "12.00,3.70" << V::Passed << V::Passed << "12.00" << "3.70";
        QTest::newRow("battery 3.71") << "12.00,3.71" << V::Passed << V::Failed << "12.00" << "3.71";
        QTest::newRow("camera 9.5") << "9.50,3.30" << V::Failed << V::Passed << "09.50" << "3.30";
    }
    void supplyLimits()
    {
        QFETCH(QString, volts);
        FactoryBench b({"--sim-volts", volts});
        // A serial from board 35; a board-24 serial measures nothing, as the next test shows.
        b.KnowSerial("35012345");
        b.tests().CmdTstPSU_Click();
        QTEST(b.tests().CmdTstPSU.verdict(), "psu");
        QTEST(b.tests().txtCamVolts.text(), "camText");
        QTEST(b.tests().txtBatVolts.text(), "batText");
        b.tests().CmdTstBAT_Click();
        QTEST(b.tests().CmdTstBAT.verdict(), "bat");
        // A voltage out of range is no reply failure: the debug box stays empty.
        QCOMPARE(b.tests().TxtDEBUG.text(), QString());
        // Each click sends one C:05.
        QCOMPARE(b.Sent(), QStringList({"C:05", "C:05"}));
    }

    void board24MeasuresNothing()
    {
        FactoryBench b({"--sim-volts", "20.00,1.00"});
        b.KnowSerial("24000123");
        b.tests().TxtDEBUG.setText("earlier failure");
        b.tests().CmdTstPSU.SetColour(TestColours::Pass());
        b.tests().CmdTstPSU_Click();
        b.tests().CmdTstBAT_Click();
        QCOMPARE(b.tests().CmdTstPSU.colour(), TestColours::Pass());
        QCOMPARE(b.tests().CmdTstBAT.colour(), TestColours::Busy());
        QCOMPARE(b.tests().TxtDEBUG.text(), QString("earlier failure"));
        QVERIFY(b.tests().txtCamVolts.text().isEmpty());
        QVERIFY(b.Sent().isEmpty());
    }

    void supplyWithoutReply_data()
    {
        // Both a garbage reply and a missing unit fail PSU, start the debug box with FAIL or No
        // USB, and show --.-- in both voltage fields.
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("reply");
        QTest::newRow("refused") << QStringList{"--sim-fault", "garbage,C:05"} << "FAIL";
        QTest::newRow("no unit") << QStringList{"--sim-absent"} << "No USB";
    }
    void supplyWithoutReply()
    {
        QFETCH(QStringList, sim);
        FactoryBench b(sim);
        b.KnowSerial("35012345");
        b.tests().CmdTstPSU_Click();
        QCOMPARE(b.tests().CmdTstPSU.verdict(), V::Failed);
        QFETCH(QString, reply);
        QVERIFY2(b.tests().TxtDEBUG.text().startsWith(reply), qPrintable(b.tests().TxtDEBUG.text()));
        QCOMPARE(b.tests().txtCamVolts.text(), QString("--.--"));
        QCOMPARE(b.tests().txtBatVolts.text(), QString("--.--"));
    }

    void romByBoard_data()
    {
        // ROM applies to board 35 only; boards 36 and 40 are NotApplicable and send nothing. An
        // empty serial column leaves ROM to read the serial with C:22.
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<V>("verdict");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("board 35") << "35999999" << QStringList{} << V::Passed << QStringList{"C:00"};
        QTest::newRow("board 36") << "36000000" << QStringList{} << V::NotApplicable << QStringList{};
        QTest::newRow("board 40") << "40000001" << QStringList{} << V::NotApplicable << QStringList{};
        QTest::newRow("board read first") << "" << QStringList{"--sim-serial", "35012345"} << V::Passed
                                          << QStringList{"C:22", "C:00"};
        QTest::newRow("board 36 read first") << "" << QStringList{"--sim-serial", "36000001"} << V::NotApplicable
                                             << QStringList{"C:22"};
        QTest::newRow("bad flash") << "35000001" << QStringList{"--sim-bad-part", "rom"} << V::Failed
                                   << QStringList{"C:00"};
        // A serial number the unit did not give is asked again.
        QTest::newRow("earlier read refused") << "" << QStringList{"--sim-fault", "refuse,C:22,1"} << V::Passed
                                             << QStringList{"C:22", "C:22", "C:00"};
        // A new unit has no board version yet: the test does not apply.
        QTest::newRow("no serial yet") << "" << QStringList{"--sim-new-unit"} << V::NotApplicable << QStringList{"C:22"};
    }
    void romByBoard()
    {
        QFETCH(QString, serial);
        QFETCH(QStringList, sim);
        FactoryBench b(sim);
        if (!serial.isEmpty())
            b.KnowSerial(serial);
        else if (sim.contains("refuse,C:22,1"))
            b.harness.session->Command("C:22");
        b.tests().CmdTstROM_Click();
        QTEST(b.tests().CmdTstROM.verdict(), "verdict");
        QTEST(b.Sent(), "sent");
        // A failed ROM test must leave its reason in the debug box.
        if (b.tests().CmdTstROM.verdict() == V::Failed)
            QVERIFY(!b.tests().TxtDEBUG.text().isEmpty());
    }

    // A unit without a serial number: ROM is N/A with its reason, and Test
    // ALL passes a healthy new unit; every failed test's reason stays.
    void newUnitPassesTestAll()
    {
        FactoryBench b({"--sim-new-unit"});
        b.tests().CmdTstALL_Click();
        // With no serial, ROM's detail is text 336 and Test ALL copies it into the debug box; no
        // button fails and the TestAll step passes.
        QCOMPARE(b.tests().CmdTstROM.verdict(), V::NotApplicable);
        QCOMPARE(b.tests().CmdTstROM.detail(), Txt(336));
        for (TestIndicator *button : b.tests().TestAllButtons())
            QVERIFY2(button->verdict() != V::Failed, qPrintable(button->caption()));
        QVERIFY(b.core.steps.TestAll().ok);
        QVERIFY(b.tests().TxtDEBUG.text().contains(Txt(336)));
    }
    void testAllKeepsEveryReason()
    {
        // Three faults at once: bad ADC and CAM parts and a 13.5 V camera supply above 12.70. Each
        // reason stays in the debug box, while the 3.3 V battery is within limits and adds
        // nothing.
        FactoryBench b({"--sim-bad-part", "adc,cam", "--sim-volts", "13.5,3.3"});
        b.tests().CmdTstALL_Click();
        const QString debug = b.tests().TxtDEBUG.text();
        for (const char *reason : {"ADC Test: FAIL :03", "CAM Test: 0000", "PSU Test: "})
            QVERIFY2(debug.contains(QLatin1String(reason)), qPrintable(debug));
        QVERIFY(!debug.contains("BAT Test"));
    }

    // Each test is an operation of the session: a test clicked while
    // another operation runs waits its turn instead of cutting in.
    void testWaitsForTheRunningOperation()
    {
        FactoryBench b({"--sim-latency", "30"});
        bool clicked = false;
        // --sim-latency 30 delays the replies; the zero-delay click is queued inside the Other
        // operation, and the expected order puts its C:03 after both C:21.
        b.harness.session->Run("Other", [&] {
            b.harness.session->Command("C:21");
            QTimer::singleShot(0, [&] { b.tests().CmdTstADC_Click(); clicked = true; });
            b.harness.session->Command("C:21");
        });
        QVERIFY(clicked);
        QCOMPARE(b.tests().CmdTstADC.verdict(), V::Passed);
        QCOMPARE(b.Sent(), QStringList({"C:21", "C:21", "C:03"}));
    }

    void identities_data()
    {
        // Each row runs one button through Run; debug is the whole expected TxtDEBUG text, empty
        // on a pass even though it starts as "left over".
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<int>("model");
        QTest::addColumn<V>("verdict");
        QTest::addColumn<QString>("debug");
        const int zk = int(SimModel::ZK4500s), qv3 = int(SimModel::QV3);
        QTest::newRow("adc") << "CmdTstADC" << QStringList{} << zk << V::Passed << "";
        QTest::newRow("adc missing") << "CmdTstADC" << QStringList{"--sim-bad-part", "adc"} << zk << V::Failed << "FAIL :03";
        QTest::newRow("cam 0090") << "CmdTstCAM" << QStringList{} << zk << V::Passed << "";
        QTest::newRow("cam 0080") << "CmdTstCAM" << QStringList{} << qv3 << V::Passed << "";
        QTest::newRow("cam bad") << "CmdTstCAM" << QStringList{"--sim-bad-part", "cam"} << zk << V::Failed << "0000";
        QTest::newRow("store bad") << "CmdTstStore" << QStringList{"--sim-bad-part", "store,adc"} << zk << V::Failed << "00000000";
        QTest::newRow("adc no unit") << "CmdTstADC" << QStringList{"--sim-absent"} << zk << V::Failed << "No USB";
        QTest::newRow("store no unit") << "CmdTstStore" << QStringList{"--sim-absent"} << zk << V::Failed << "No USB";
    }
    void identities()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, sim);
        QFETCH(int, model);
        FactoryBench b(sim, SimModel(model));
        b.tests().TxtDEBUG.setText("left over");
        TestIndicator *indicator = nullptr;
        // The button is found by its objectName among TestButtons; the QVERIFY below ends the row
        // if none matches.
        for (TestIndicator *t : b.tests().TestButtons())
                if (t->objectName() == button)
                    indicator = t;
        QVERIFY(indicator);
        b.tests().Run(indicator);
        QTEST(indicator->verdict(), "verdict");
        QTEST(b.tests().TxtDEBUG.text(), "debug");
    }

    void storeCaptionKeepsLastSize()
    {
        FactoryBench b({"--sim-store", "32"});
        FactoryTests &t = b.tests();
        // The caption starts as STORE Test, shows the size after a pass, keeps that size through a
        // failure and changes only when the next pass reports 64.
        QCOMPARE(t.CmdTstStore.caption(), QString("STORE Test"));
        t.CmdTstStore_Click();
        QCOMPARE(t.CmdTstStore.verdict(), V::Passed);
        QCOMPARE(t.CmdTstStore.caption(), QString("STORE 32MB"));
        b.bench.unit->badParts.insert("store");
        t.CmdTstStore_Click();
        QCOMPARE(t.CmdTstStore.verdict(), V::Failed);
        QCOMPARE(t.CmdTstStore.caption(), QString("STORE 32MB"));
        b.bench.unit->badParts.clear();
        b.bench.unit->storeMegabytes = 64;
        t.CmdTstStore_Click();
        QCOMPARE(t.CmdTstStore.caption(), QString("STORE 64MB"));
    }

    void clockCommandIsTwoDigitsEach_data()
    {
        // Locales with 12-hour time, other digits or dot separators must not change the command.
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US (12-hour)") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ar_EG (other digits)") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("fi_FI (dots)") << QLocale(QLocale::Finnish, QLocale::Finland);
    }
    void clockCommandIsTwoDigitsEach()
    {
        QFETCH(QLocale, locale);
        // A default-constructed QLocale copies the current default, so it can be put back.
        const QLocale before;
        QLocale::setDefault(locale);
        FactoryBench b;
        b.tests().clock = [] { return QDateTime(QDate(2011, 3, 5), QTime(9, 7, 2)); };
        b.tests().CmdTstRTC_Click();
        // Put back before any check, because a failing QCOMPARE returns at once and would leave
        // the changed default for the next row.
        QLocale::setDefault(before);
        // The clock is read before and after, for the audit log.
        QCOMPARE(b.Sent().filter(QRegularExpression("^C:24")), QStringList{"C:24110305090702"});
        QCOMPARE(b.tests().CmdTstRTC.verdict(), V::Passed);
    }

    void clockRefused()
    {
        FactoryBench b({"--sim-fault", "no-reply,C:24"});
        // no-reply,C:24 leaves the clock command unanswered; the 200 ms timeout turns that into a
        // FAIL quickly.
        b.harness.session->setCommandTimeoutMs(200);
        b.tests().CmdTstRTC_Click();
        QCOMPARE(b.tests().CmdTstRTC.verdict(), V::Failed);
        QVERIFY(b.tests().TxtDEBUG.text().startsWith("FAIL"));
    }

    void led_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<V>("verdict");
        QTest::addColumn<QColor>("green");
        QTest::addColumn<QColor>("red");
        QTest::newRow("both seen") << QList<bool>{true, true} << V::Passed << TestColours::LedGreenOn() << TestColours::LedRedOn();
        QTest::newRow("green missing") << QList<bool>{false, true} << V::Failed << TestColours::Fail() << TestColours::LedRedOn();
        QTest::newRow("red missing") << QList<bool>{true, false} << V::Failed << TestColours::LedGreenOn() << TestColours::Fail();
    }
    void led()
    {
        FactoryBench b;
        QFETCH(QList<bool>, answers);
        // The operator's answers to the two LED questions; in the row names the first answer is
        // about green.
        b.bench.answers = answers;
        b.tests().CmdTstLED_Click();
        QTEST(b.tests().CmdTstLED.verdict(), "verdict");
        QTEST(b.tests().LEDGreen.colour(), "green");
        QTEST(b.tests().LEDRed.colour(), "red");
        // The same four commands and two questions, in the same order, whatever is answered; both
        // lamps end up off.
        QCOMPARE(b.Sent(), QStringList({"C:042", "C:041", "C:040", "C:043"}));
        QCOMPARE(b.bench.said, QStringList({Txt(199), Txt(200)}));
        QVERIFY(!b.bench.unit->greenLed && !b.bench.unit->redLed);
    }

    void ledWithoutUnit()
    {
        FactoryBench b({"--sim-absent"});
        // Without a unit the test fails before asking anything: both lamps show Fail and nothing
        // is said.
        b.bench.answers = {true, true};
        b.tests().CmdTstLED_Click();
        QCOMPARE(b.tests().CmdTstLED.verdict(), V::Failed);
        QCOMPARE(b.tests().LEDGreen.colour(), TestColours::Fail());
        QCOMPARE(b.tests().LEDRed.colour(), TestColours::Fail());
        QVERIFY(b.bench.said.isEmpty());
    }

    void trigger_data()
    {
        // boxes are the expected colours of TrigDoor, TrigDriver and TrigMeter; when nobody
        // presses, all three fail.
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<bool>("presses");
        QTest::addColumn<V>("verdict");
        QTest::addColumn<QList<QColor>>("boxes");
        const QColor g = TestColours::Pass(), r = TestColours::Fail();
        QTest::newRow("all inputs work") << QStringList{} << true << V::Passed << QList<QColor>{g, g, g};
        QTest::newRow("emergency stuck") << QStringList{"--sim-stuck-input", "emergency"} << true << V::Failed
                                         << QList<QColor>{g, r, g};
        QTest::newRow("door stuck") << QStringList{"--sim-stuck-input", "door"} << true << V::Failed
                                    << QList<QColor>{r, g, g};
        QTest::newRow("nobody presses") << QStringList{} << false << V::Failed << QList<QColor>{r, r, r};
        QTest::newRow("no unit") << QStringList{"--sim-absent"} << true << V::Failed << QList<QColor>{r, r, r};
    }
    void trigger()
    {
        QFETCH(QStringList, sim);
        FactoryBench b(sim);
        QFETCH(bool, presses);
        b.bench.pressesButtons = presses;
        FactoryTests &t = b.tests();
        QColor emergencyAtDoorPrompt;
        // onMessage sees each message as it is said; when text 202 appears it saves the driver box
        // colour, to show that a stuck emergency input is already marked Fail at that point.
        b.bench.onMessage = [&](const QString &text) {
            if (text == Txt(202))
                emergencyAtDoorPrompt = t.TrigDriver.colour();
        };
        t.CmdTstTrig_Click();
        QTEST(t.CmdTstTrig.verdict(), "verdict");
        QFETCH(QList<QColor>, boxes);
        QCOMPARE(t.TrigDoor.colour(), boxes.at(0));
        QCOMPARE(t.TrigDriver.colour(), boxes.at(1));
        QCOMPARE(t.TrigMeter.colour(), boxes.at(2));
        if (sim == QStringList{"--sim-stuck-input", "emergency"})
            QCOMPARE(emergencyAtDoorPrompt, TestColours::Fail());
        // A failed trigger test shows the last reply it had.
        if (t.CmdTstTrig.verdict() == V::Failed) {
            QVERIFY(!t.TxtDEBUG.text().isEmpty());
            // The debug box and the button's detail hold the same reply.
            QCOMPARE(t.TxtDEBUG.text(), t.CmdTstTrig.detail());
        }
    }

    void triggerOrder()
    {
        FactoryBench b;
        b.tests().CmdTstTrig_Click();
        // With no fault set, nine commands and three prompts come in a fixed order.
        QCOMPARE(b.Sent(), QStringList({"C:043", "C:044", "C:045", "C:044", "C:045", "C:043",
                                        "C:045", "C:044", "C:043"}));
        QCOMPARE(b.bench.said, QStringList({Txt(201), Txt(202), Txt(203)}));
    }

    void notAvailableTests()
    {
        FactoryBench b;
        b.tests().TxtDEBUG.setText("kept");
        // RAM and Loop are NotApplicable, send nothing and leave the debug box alone.
        b.tests().CmdTstRam_Click();
        b.tests().CmdTstLoop_Click();
        QCOMPARE(b.tests().CmdTstRam.verdict(), V::NotApplicable);
        QCOMPARE(b.tests().CmdTstLoop.verdict(), V::NotApplicable);
        QCOMPARE(b.tests().TxtDEBUG.text(), QString("kept"));
        QVERIFY(b.Sent().isEmpty());
    }

    void testAllOrder()
    {
        FactoryBench b({"--sim-serial", "35012345"});
        FactoryTests &t = b.tests();
        // Every button is set to Fail first, so anything Test ALL does not touch can be told
        // apart.
        for (TestIndicator *button : t.TestButtons())
            button->SetColour(TestColours::Fail());
        t.clock = [] { return QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)); };
        t.CmdTstALL_Click();
        // Without the clock reads the RTC test makes for the audit log.
        QCOMPARE(b.Sent().filter(QRegularExpression("^(?!C:25$)")),
                 QStringList({"C:03", "C:24241231235958", "C:05", "C:05", "C:22", "C:00", "C:02", "C:01"}));
        for (TestIndicator *button : {&t.CmdTstADC, &t.CmdTstRTC, &t.CmdTstPSU, &t.CmdTstBAT, &t.CmdTstROM,
                                      &t.CmdTstStore, &t.CmdTstCAM})
            QVERIFY2(button->verdict() == V::Passed, qPrintable(button->objectName()));
        QCOMPARE(t.CmdTstRam.verdict(), V::NotApplicable);
        // Not part of "Test ALL": set back to light yellow, not run.
        for (TestIndicator *button : {&t.CmdTstLED, &t.CmdTstTrig, &t.CmdTstLoop})
            QCOMPARE(button->colour(), TestColours::Busy());
        // Test ALL asks the operator nothing.
        QVERIFY(b.bench.said.isEmpty());
    }

    // A failing test does not stop the others; afterwards the debug box
    // holds the reason of every test that failed, not only the last.
    void testAllKeepsGoingAndShowsEveryFailure_data()
    {
        // The expected debug text joins the reasons of the failed tests with a newline, in run
        // order; with no failure it is empty.
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("debug");
        QTest::newRow("adc fails, cam passes") << "adc" << "ADC Test: FAIL :03";
        QTest::newRow("cam fails") << "cam" << "CAM Test: 0000";
        QTest::newRow("adc and cam fail") << "adc,cam" << "ADC Test: FAIL :03\nCAM Test: 0000";
        QTest::newRow("none fails") << "" << "";
    }
    void testAllKeepsGoingAndShowsEveryFailure()
    {
        QFETCH(QString, bad);
        FactoryBench b({"--sim-bad-part", bad});
        b.KnowSerial("35012345");
        b.tests().CmdTstALL_Click();
        // Seven commands: one fewer than in testAllOrder, because KnowSerial spares ROM its C:22
        // read, and a failing test drops none of the later ones.
        QCOMPARE(b.Sent().filter(QRegularExpression("^(?!C:25$)")).size(), 7);
        QCOMPARE(b.tests().CmdTstADC.verdict(), bad.contains("adc") ? V::Failed : V::Passed);
        QCOMPARE(b.tests().CmdTstCAM.verdict(), bad.contains("cam") ? V::Failed : V::Passed);
        QCOMPARE(b.tests().CmdTstStore.verdict(), V::Passed);
        QTEST(b.tests().TxtDEBUG.text(), "debug");
    }

    // STOP (Test ALL's own button while it runs) ends a run on a unit that
    // has stopped answering: the test waiting ends, no further test starts,
    // and the debug box says how many were not run. The next run is whole.
    void stopEndsTestAllOnASilentUnit()
    {
        FactoryBench b;
        b.KnowSerial("35012345");
        // With a 30 s timeout, only STOP can end the wait within the 10 s QTRY limit.
        b.harness.session->setCommandTimeoutMs(30000);
        SimFault silent;
        silent.kind = SimFault::NoReply;
        // The NoReply fault stays in place until ClearFaults, before the second run.
        b.harness.unit().AddFault(silent);
        bool ended = false;
        bool stoppedWhileRunning = false;
        // Fires during the run and clicks the same button, which acts as STOP; RunningAll is read
        // first to show the run was still going.
        QTimer::singleShot(300, [&] {
            stoppedWhileRunning = b.tests().RunningAll();
            b.tests().CmdTstALL_Click();
        });
        // Starts Test ALL from the event loop so that QTRY can wait while it runs; ended is set
        // only once the click returns.
        QTimer::singleShot(0, [&] {
            b.tests().CmdTstALL_Click();
            ended = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QVERIFY(stoppedWhileRunning);
        QVERIFY(b.tests().AllStopped());
        // Only ADC's C:03 went out. ADC fails with text 702, CAM is NotRun, and the debug box
        // holds text 706 with 7 filled in.
        QCOMPARE(b.Sent(), QStringList{"C:03"});
        QCOMPARE(b.tests().CmdTstADC.verdict(), V::Failed);
        QCOMPARE(b.tests().CmdTstADC.detail(), Txt(702));
        QCOMPARE(b.tests().CmdTstCAM.verdict(), V::NotRun);
        QVERIFY2(b.tests().TxtDEBUG.text().contains(Txt(706).arg(7)), qPrintable(b.tests().TxtDEBUG.text()));

        // With the fault cleared, the next Test ALL is not marked stopped and runs ADC and CAM to
        // a pass.
        b.harness.unit().ClearFaults();
        b.tests().CmdTstALL_Click();
        QVERIFY(!b.tests().AllStopped());
        QCOMPARE(b.tests().CmdTstADC.verdict(), V::Passed);
        QCOMPARE(b.tests().CmdTstCAM.verdict(), V::Passed);
    }

    // Escape in the engineering command line ends its wait for a unit that
    // does not answer; the next command gets its own answer.
    void stopEndsACommandLineWait()
    {
        FactoryBench b;
        b.harness.session->setCommandTimeoutMs(30000);
        SimFault silent;
        silent.kind = SimFault::NoReply;
        // Count 1 leaves only the first command without a reply.
        silent.count = 1;
        b.harness.unit().AddFault(silent);
        CommandLine &line = b.core.commandLine;
        line.CmdCommandLine.setText("C:21");
        QString reply;
        bool ended = false;
        // Stop at 300 ms ends the wait that Enter began at 0; the reply is then text 702.
        QTimer::singleShot(300, [&] { line.Stop(); });
        QTimer::singleShot(0, [&] {
            line.Enter(&reply);
            ended = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QCOMPARE(reply, Txt(702));
        line.CmdCommandLine.setText("C:22");
        // The next C:22 gets its own answer, the serial, and not a late reply to the stopped C:21.
        QCOMPARE(line.Enter(&reply), CommandLine::Sent);
        QVERIFY2(reply.startsWith(b.harness.unit().Module<SimIdentity>()->serial), qPrintable(reply));
    }
};

QTEST_MAIN(TestFactoryTests)
#include "tst_factorytests.moc"
