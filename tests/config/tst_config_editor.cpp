/*
 * Tests the configuration editor through a ConfigCore wired to a simulated unit from SimHarness.
 * It covers key filtering, how typed box text is normalised when focus is lost, when BoxChanged
 * fires, which rows are enabled for each firmware version, the green or red indicator that
 * compares the screen record with the unit record, the baud list, and the offer to send unsent
 * changes on leaving the tab. Most tests build a fresh harness and core and may first fill UnitCfg
 * with CmdReadUnitClick or ReadAndShow. They then act on the editor and inspect box texts,
 * records, received commands or the prompt's recorded messages. Boxes are addressed by Box(row,
 * column) and edited with Enter, which gains focus, sets the text and loses focus.
 */
#include "config/ConfigCore.h"
#include "device/sim/SimConfig.h"
#include "tests/config/EditorInput.h"
#include "tests/support/SimHarness.h"

#include <QTest>

namespace {

QStringList CommandsSent(SimHarness &h)
{
    // Returns the commands the simulated unit has taken since its last ClearReceived.
    return h.unit().ReceivedCommands();
}

}

class TestConfigEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitKeyFilter_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("digit 0") << int('0') << int('0');
        QTest::newRow("digit 9") << int('9') << int('9');
        QTest::newRow("letter a") << int('a') << 0;
        QTest::newRow("minus") << int('-') << 0;
        QTest::newRow("blank") << int(' ') << 0;
        // Enter (13) and Backspace (8) pass through unchanged, while Tab (9), letters, signs and
        // blanks are all swallowed as 0.
        QTest::newRow("Enter") << 13 << 13;
        QTest::newRow("Backspace") << 8 << 8;
        QTest::newRow("Tab") << 9 << 0;
    }
    void digitKeyFilter()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        QCOMPARE(ConfigEditor::DigitKeyFilter(key), result);
    }

    void focusRules_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("shown");
        // Each row gives the count BoxFocusGained returns, then the text shown after focus is
        // lost. For example, "0150" in the three-wide Emergency pics box is cut to "015" and loses
        // its leading zero to show "15", while "4x" keeps its leading value 4.
        QTest::newRow("cleared pics box shows 0") << Box(CfgRow::DoorOpens, CfgColumn::Pics) << "" << 2 << "0";
        QTest::newRow("leading zero dropped") << Box(CfgRow::DoorCloses, CfgColumn::Delay) << "07" << 2 << "7";
        QTest::newRow("interval cut to one") << Box(CfgRow::DoorOpens, CfgColumn::Interval) << "34" << 2 << "3";
        QTest::newRow("pasted text to its value") << Box(CfgRow::TopLightOff, CfgColumn::Delay) << "4x" << 2 << "4";
        QTest::newRow("emergency pics take three") << Box(CfgRow::Emergency, CfgColumn::Pics) << "0150" << 3 << "15";
    }
    void focusRules()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(int, selected);
        QFETCH(QString, shown);
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        ConfigEditor &e = core.editor();
        QCOMPARE(e.BoxFocusGained(box), selected);
        // A letter is rejected by the key filter even while the box has focus.
        QCOMPARE(e.BoxKeyPress(box, 'a'), 0);
        // SetBoxText skips the key filter, as a paste would, so only the rules applied on focus
        // loss clean the text.
        e.SetBoxText(box, typed);
        e.BoxFocusLost(box);
        QCOMPARE(e.BoxText(box), shown);
    }

    void viewHearsOfModelChangesOnly()
    {
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        ConfigEditor &e = core.editor();
        QList<int> changed;
        // Only changes the editor makes to a box itself are recorded, not text the view already
        // shows.
        connect(&e, &ConfigEditor::BoxChanged, [&changed](int box) { changed << box; });
        const int delay = Box(CfgRow::DoorOpens, CfgColumn::Delay);
        e.SetBoxText(delay, "07");
        QVERIFY(changed.isEmpty());  // typed: the view shows it already
        e.BoxFocusLost(delay);
        QCOMPARE(changed, QList<int>{delay});  // normalised to 7
        QCOMPARE(e.BoxText(delay), QString("7"));
        changed.clear();
        // Text longer than the box is cut as soon as it is set, not when focus is lost, and the
        // cut is signalled.
        e.SetBoxText(delay, "123");
        QCOMPARE(changed, QList<int>{delay});  // cut to two
        QCOMPARE(e.BoxText(delay), QString("12"));
        changed.clear();
        e.BoxFocusLost(delay);
        QVERIFY(changed.isEmpty());  // 12 is already plain
    }

    void emergencyHundredsFollowThePicsBox()
    {
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        ConfigEditor &e = core.editor();
        // The hundreds digit of 150 moves to the Meter row's pics box and into EmergencyHundreds,
        // while the configuration holds the rest: "50" at offset 21 and the 1 at offset 41.
        Enter(e, Box(CfgRow::Emergency, CfgColumn::Pics), "150");
        QCOMPARE(e.BoxText(Box(CfgRow::Meter, CfgColumn::Pics)), QString("1"));
        QCOMPARE(core.records().EmergencyHundreds, 1);
        const QString cfg = core.records().ScreenCfg.Config;
        QCOMPARE(cfg.mid(21, 2), QString("50"));
        QCOMPARE(cfg.mid(41, 1), QString("1"));
        // Shown again, the count comes back whole.
        core.editor().ShowConfig();
        QCOMPARE(e.BoxText(Box(CfgRow::Emergency, CfgColumn::Pics)), QString("150"));
    }

    void firmwareRows_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("meter");      // Meter delay, interval and label
        QTest::addColumn<bool>("meterPics");
        QTest::addColumn<bool>("topOn");
        QTest::addColumn<bool>("topOff");
        // Empty and three-character versions count as below 0220. At exactly 0220 the whole Meter
        // row is off and both top-light rows are on. Above 0220 the Meter pics box and the
        // TopLightOff row are off again.
        QTest::newRow("below 0220") << "0210" << true << true << false << false;
        QTest::newRow("empty counts below") << "" << true << true << false << false;
        QTest::newRow("three characters below") << "022" << true << true << false << false;
        QTest::newRow("exactly 0220") << "0220" << false << false << true << true;
        QTest::newRow("above 0220") << "0230" << true << false << true << false;
    }
    void firmwareRows()
    {
        QFETCH(QString, version);
        QFETCH(bool, meter);
        QFETCH(bool, meterPics);
        QFETCH(bool, topOn);
        QFETCH(bool, topOff);
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        ConfigEditor &e = core.editor();
        // Before any version is read the Meter row is off and the rest on.
        QVERIFY(!e.LabelEnabled(CfgRow::Meter));
        QVERIFY(e.LabelEnabled(CfgRow::TopLightOn) && e.LabelEnabled(CfgRow::TopLightOff));
        // The editor's enabled states follow the records' version right away, with no call on the
        // editor.
        core.records().SetSoftVer(version);
        QCOMPARE(e.BoxEnabled(Box(CfgRow::Meter, CfgColumn::Delay)), meter);
        QCOMPARE(e.BoxEnabled(Box(CfgRow::Meter, CfgColumn::Interval)), meter);
        QCOMPARE(e.LabelEnabled(CfgRow::Meter), meter);
        QCOMPARE(e.BoxEnabled(Box(CfgRow::Meter, CfgColumn::Pics)), meterPics);
        // The three columns are walked by casting 0 to 2 to CfgColumn.
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(e.BoxEnabled(Box(CfgRow::TopLightOn, CfgColumn(c))), topOn);
            QCOMPARE(e.BoxEnabled(Box(CfgRow::TopLightOff, CfgColumn(c))), topOff);
            // The door and emergency rows stay enabled for every version.
            for (CfgRow always : {CfgRow::DoorOpens, CfgRow::DoorCloses, CfgRow::Emergency})
                QVERIFY(e.BoxEnabled(Box(always, CfgColumn(c))));
        }
        QCOMPARE(e.LabelEnabled(CfgRow::TopLightOn), topOn);
        QCOMPARE(e.LabelEnabled(CfgRow::TopLightOff), topOff);
    }

    void olderUnitShowsTheFixedTailInTopLightOn()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-firmware", "0210"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        ConfigEditor &e = core.editor();
        // With firmware 0210 the TopLightOn boxes show fixed values 1, 2 and 4, stay disabled, and
        // still leave the indicator green after the read.
        QCOMPARE(e.BoxText(Box(CfgRow::TopLightOn, CfgColumn::Delay)), QString("1"));
        QCOMPARE(e.BoxText(Box(CfgRow::TopLightOn, CfgColumn::Interval)), QString("2"));
        QCOMPARE(e.BoxText(Box(CfgRow::TopLightOn, CfgColumn::Pics)), QString("4"));
        QVERIFY(!e.BoxEnabled(Box(CfgRow::TopLightOn, CfgColumn::Delay)));
        QVERIFY(e.IndicatorColor() == ConfigEditor::Green());
    }

    void indicator_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("green");
        const int meterDelay = Box(CfgRow::Meter, CfgColumn::Delay);
        const int driverPics = Box(CfgRow::Emergency, CfgColumn::Pics);
        // Which fields the indicator compares depends on the version. On 0046 the Meter delay is
        // ignored and 105 in the Emergency pics box stays green while 6 turns it red. On 0047 the
        // same 105 turns it red.
        QTest::newRow("0220: door delay differs") << "0220" << Box(CfgRow::DoorOpens, CfgColumn::Delay) << "9" << false;
        QTest::newRow("0220: meter delay differs") << "0220" << meterDelay << "7" << false;
        QTest::newRow("0046: meter delay ignored") << "0046" << meterDelay << "7" << true;
        QTest::newRow("0046: emergency hundreds ignored") << "0046" << driverPics << "105" << true;
        QTest::newRow("0046: emergency units count") << "0046" << driverPics << "6" << false;
        QTest::newRow("0047: emergency hundreds count") << "0047" << driverPics << "105" << false;
    }
    void indicator()
    {
        QFETCH(QString, version);
        QFETCH(int, box);
        QFETCH(QString, value);
        QFETCH(bool, green);
        SimHarness h(SimModel::ZK4500s, {"--sim-firmware", version});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        QVERIFY(core.editor().IndicatorColor() == ConfigEditor::Green());
        QCOMPARE(core.editor().IndicatorText(), QString("Unit is Configured"));
        Enter(core.editor(), box, value);
        QCOMPARE(core.editor().IndicatorColor() == ConfigEditor::Green(), green);
        // The Write button is enabled exactly when the indicator is not green.
        QCOMPARE(core.editor().WriteUnitEnabled(), !green);
        QCOMPARE(core.editor().IndicatorText(), green ? QString("Unit is Configured") : QString("Unit is Not Updated"));
    }

    void indicatorRedBeforeAnyRead()
    {
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        // Before any read there is no unit record to match, so UpdateCfgIndicator reports false
        // and turns the indicator red.
        QVERIFY(!core.editor().UpdateCfgIndicator());
        QVERIFY(core.editor().IndicatorColor() == ConfigEditor::Red());
    }

    void textsAndBaud()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-baud", "2"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        ConfigEditor &e = core.editor();
        // Baud code 2 from the unit is shown as its rate, 38400.
        QCOMPARE(e.BaudText(), QString("38400"));
        e.TaxiNumberChanged("Cab 7   ");
        // Trailing blanks of the typed text are dropped, then the text is fitted to 20.
        QCOMPARE(core.records().ScreenCfg.TaxiNumber, UnitConfig::Fit("Cab 7", 20));
        // The indicator is only re-evaluated here, on leaving the text box, not on each change.
        e.TextFocusLost();
        QVERIFY(e.IndicatorColor() == ConfigEditor::Red());
        e.TaxiNumberChanged("");
        // Index 5 is stored as the code "5"; the emptied taxi number also differs, so the
        // indicator stays red.
        e.SetBaudIndex(5);
        e.CmboBaudCommit();
        QCOMPARE(core.records().ScreenCfg.BaudRate, QString("5"));
        QVERIFY(e.IndicatorColor() == ConfigEditor::Red());
        // Typing into the list selects nothing; the code stays what it was.
        e.SetBaudText("fast");
        QCOMPARE(e.BaudIndex(), -1);
        e.CmboBaudCommit();
        QCOMPARE(core.records().ScreenCfg.BaudRate, QString("5"));
        e.SetBaudIndex(2);
        e.CmboBaudCommit();
        // Green at the end needs every field back at the unit's values, so the emptied taxi number
        // must match what the unit sent.
        QVERIFY(e.IndicatorColor() == ConfigEditor::Green());
    }

    void unknownBaudCodeShownAsItIs()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-baud", "9"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.CmdReadUnitClick();
        // Code 9 has no entry in the list: nothing is selected, the text shows the raw code, and
        // the record keeps "9".
        QCOMPARE(core.editor().BaudIndex(), -1);
        QCOMPARE(core.editor().BaudText(), QString("Code 9"));
        QCOMPARE(core.records().ScreenCfg.BaudRate, QString("9"));
        QVERIFY(core.editor().IndicatorColor() == ConfigEditor::Green());
        // Committing with no selection keeps the code, so a read-then-write does not change the
        // unit's rate.
        core.editor().CmboBaudCommit();
        QCOMPARE(core.records().ScreenCfg.BaudRate, QString("9"));
    }

    void offerAskedOnceWhenLeavingWithUnsentChanges()
    {
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.ReadAndShow();
        Enter(core.editor(), Box(CfgRow::DoorOpens, CfgColumn::Pics), "12");
        const UnitConfig unitBefore = core.records().UnitCfg;
        // The prompt answers from this list, so the first question is answered No.
        h.prompt.answers = {false};
        h.unit().ClearReceived();
        core.LeavingTab();
        QCOMPARE(h.prompt.messages, QStringList{
            "Configuration hasn't been sent to the unit. Do you want to send updated configuration?"});
        // No keeps both records and sends nothing.
        QCOMPARE(core.records().UnitCfg, unitBefore);
        // Offset 3, two characters, is where the DoorOpens pics value 12 sits in the screen
        // configuration.
        QCOMPARE(core.records().ScreenCfg.Config.mid(3, 2), QString("12"));
        QVERIFY(CommandsSent(h).isEmpty());

        h.prompt.messages.clear();
        h.prompt.answers = {true};
        core.LeavingTab();
        QCOMPARE(h.prompt.messages.size(), 1);
        // The simulated unit's own configuration now holds the 12, so Yes sent the change.
        QCOMPARE(h.unit().Module<SimConfig>()->config.mid(3, 2), QString("12"));
        // Now the unit holds it: leaving again asks nothing.
        h.prompt.messages.clear();
        core.LeavingTab();
        QVERIFY(h.prompt.messages.isEmpty());
    }

    void offerNeverAskedWithoutUnit()
    {
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        Enter(core.editor(), Box(CfgRow::DoorOpens, CfgColumn::Pics), "12");
        // A Yes would be given if asked, so an empty message list proves the question never came.
        h.prompt.defaultAnswer = true;
        core.LeavingTab();
        QVERIFY(h.prompt.messages.isEmpty());
    }

    void offerSilentAfterNoUsbRead()
    {
        SimHarness h(SimModel::ZK4500s);
        ConfigCore core(*h.session, h.prompt, h.folder());
        // The offer stays silent when the unit record's configuration is the "No USB" text fitted
        // to 45 characters, even though the screen differs.
        core.records().UnitCfg.Config = UnitConfig::Fit("No USB", 45);
        core.LeavingTab();
        QVERIFY(h.prompt.messages.isEmpty());
    }
};

QTEST_MAIN(TestConfigEditor)
#include "tst_config_editor.moc"
