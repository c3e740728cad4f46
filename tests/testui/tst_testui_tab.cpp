/*
 * Drives the main window's Test tab on a simulated unit with real mouse clicks and keystrokes, and
 * checks what the operator would see: button colours, captions and tooltips, the debug box, the
 * status line, and which commands reach the unit. TestShell wraps a ShellFixture: Open starts the
 * window and selects the tab, and the lookups find the tab's child widgets by object name. Each
 * test builds its own shell, so simulator options such as a bad part or a missing unit apply to
 * that test alone. Answers to the window's questions are queued on the fixture's prompt before the
 * click that asks them.
 */
#include "app/MainWindow.h"
#include "config/ConfigCore.h"
#include "firmware/ui/UpdateTab.h"
#include "tests/firmware/FirmwareFixture.h"
#include "app/StatusLine.h"
#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimIdentity.h"
#include "device/sim/SimUnit.h"
#include "device/UnitSession.h"
#include "resources/StringTable.h"
#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "factory/ui/TestTab.h"
#include "tests/app/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// Back colours compared against; Neutral is the colour of a test button before any run and again
// after the unit is removed.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Neutral(255, 255, 192);

// The tests "Test ALL" runs, by button.
const QStringList AutomaticTests = {"CmdTstADC", "CmdTstRTC", "CmdTstPSU", "CmdTstBAT",
                                    "CmdTstROM", "CmdTstStore", "CmdTstCAM"};

// The window on a simulated unit with the Test tab shown.
struct TestShell
{
    // Without arguments the shell uses a sound ZK4500s; sim holds extra simulator words, such as a
    // part to break.
    explicit TestShell(const QStringList &sim = {}, SimModel model = SimModel::ZK4500s)
        : f(model, sim)
    {
    }
    // Clicks the tab bar's index 6, which the window reports as CurrentTab 7; Open succeeds only
    // if both that number and the tab's visibility agree.
    bool Open()
    {
        if (!f.Start())
            return false;
        QTabBar *bar = f.w->TabStrip1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(6).center());
        return f.w->CurrentTab == 7 && tab()->isVisible();
    }
    TestTab *tab() const { return f.w->testTab; }
    // findChild gives null when no child has that name or it is not a W, so callers that
    // dereference rely on the name existing.
    template<typename W = QWidget>
    W *control(const QString &name) const { return tab()->findChild<W *>(name); }
    QColor colour(const QString &name) const { return FormKit::BackColor(control(name)); }
    // A missing or hidden button fails the check and names the button, and this helper returns
    // before any click.
    void Click(const QString &name)
    {
        auto *button = control<QPushButton>(name);
        QVERIFY2(button && button->isVisible(), qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Types a line into the command line and presses Enter.
    void Command(const QString &text)
    {
        // Select all then Backspace empties whatever an earlier command left, so each command is
        // typed into an empty line.
        auto *line = control<QLineEdit>("CmdCommandLine");
        line->setFocus(Qt::OtherFocusReason);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    QString debugText() const { return control<QPlainTextEdit>("TxtDEBUG")->toPlainText(); }

    ShellFixture f;
};

}

class TestTestTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row breaks one part in the simulator and names the single button expected red; an empty
    // name means every automatic test passes.
    void testAllColoursTheAutomaticTests_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("failing");  // the button expected red, or none
        QTest::newRow("sound unit") << QStringList{} << QString();
        QTest::newRow("no converter") << QStringList{"--sim-bad-part", "adc"} << "CmdTstADC";
        QTest::newRow("bad camera") << QStringList{"--sim-bad-part", "cam"} << "CmdTstCAM";
        QTest::newRow("bad picture memory") << QStringList{"--sim-bad-part", "store"} << "CmdTstStore";
        QTest::newRow("bad flash") << QStringList{"--sim-bad-part", "rom"} << "CmdTstROM";
    }
    void testAllColoursTheAutomaticTests()
    {
        QFETCH(QStringList, sim);
        QFETCH(QString, failing);
        TestShell s(sim);
        QVERIFY(s.Open());
        // Before any run, every test button starts out neutral.
        for (const QString &name : TestTab::TestButtonNames())
            QCOMPARE(s.colour(name), Neutral);

        // The colours are read straight after the click, so the whole run finishes within the
        // click's handling.
        s.Click("CmdTstALL");
        for (const QString &name : AutomaticTests)
            QVERIFY2(s.colour(name) == (name == failing ? Red : Green), qPrintable(name));
        // RAM is grey: it is the one not applicable, giving 7 passed, 0 failed, 1 not applicable
        // for a sound unit.
        QCOMPARE(s.colour("CmdTstRam"), Grey);
        // Tests the operator takes part in are left alone.
        for (const char *name : {"CmdTstLED", "CmdTstTrig", "CmdTstLoop"})
            QCOMPARE(s.colour(name), Neutral);
        // The run also fills in the store button's caption and the two voltage boxes.
        QVERIFY(s.control<QPushButton>("CmdTstStore")->text().startsWith("STORE "));
        QVERIFY(!s.control<QLineEdit>("txtCamVolts")->text().isEmpty());
        QVERIFY(!s.control<QLineEdit>("txtBatVolts")->text().isEmpty());
        // The debug box keeps the failing test's reason, whichever ran last.
        if (failing.isEmpty()) {
            // With every test passing, no reason is left in the debug box.
            QVERIFY(s.debugText().isEmpty());
        } else {
            // The failing reason is prefixed with its button's caption, on a single line with no
            // newline.
            const QString caption = s.control<QPushButton>(failing)->text();
            QVERIFY2(s.debugText().startsWith(caption + ": "), qPrintable(s.debugText()));
            QCOMPARE(s.debugText().count('\n'), 0);
        }
        // One line sums the run up; a failed test's reason is on its button
        // as well, in test mode or not.
        const QString summary = s.f.w->statusLine->Message();
        // For a failure the counts become 6 passed and 1 failed, and the failed button's caption
        // and reason sit in parentheses before the not-applicable count.
        if (failing.isEmpty()) {
            QCOMPARE(summary, QStringLiteral("Test ALL: 7 passed, 0 failed, 1 not applicable."));
        } else {
            const QString caption = s.control<QPushButton>(failing)->text();
            QVERIFY2(summary.startsWith("Test ALL: 6 passed, 1 failed (" + caption + " failed: "), qPrintable(summary));
            QVERIFY2(summary.endsWith("), 1 not applicable."), qPrintable(summary));
            QVERIFY2(s.control<QPushButton>(failing)->toolTip().startsWith("Failed: "),
                     qPrintable(s.control<QPushButton>(failing)->toolTip()));
        }
        // The skipped RAM test explains itself on its tooltip whether or not anything failed.
        QVERIFY(s.control<QPushButton>("CmdTstRam")->toolTip().startsWith("Not applicable: "));
    }

    // A single test run on a broken converter: red, with a reason in the debug box, on the status
    // line and on the tooltip.
    void singleTestShowsTheFailingReply()
    {
        TestShell s({"--sim-bad-part", "adc"});
        QVERIFY(s.Open());
        s.Click("CmdTstADC");
        QCOMPARE(s.colour("CmdTstADC"), Red);
        QVERIFY(!s.debugText().isEmpty());
        QVERIFY(!s.debugText().startsWith("0021"));
        const QString caption = s.control<QPushButton>("CmdTstADC")->text();
        QVERIFY2(s.f.w->statusLine->Message().startsWith(caption + " failed: "), qPrintable(s.f.w->statusLine->Message()));
        QVERIFY(s.control<QPushButton>("CmdTstADC")->toolTip().startsWith("Failed: "));
        // A passing test run next clears the debug box and gets no tooltip of its own.
        s.Click("CmdTstCAM");
        QCOMPARE(s.colour("CmdTstCAM"), Green);
        QVERIFY(s.debugText().isEmpty());
        QVERIFY(s.control<QPushButton>("CmdTstCAM")->toolTip().isEmpty());
    }

    void ledAndTriggerBoxesShowTheAnswers()
    {
        TestShell s;
        QVERIFY(s.Open());
        // Answers are used in order: the yes leaves the green box light green (192, 255, 192), the
        // no turns the red box and the LED button red.
        s.f.prompt.answers = {true, false};
        s.Click("CmdTstLED");
        QCOMPARE(s.colour("LEDGreen"), QColor(192, 255, 192));
        QCOMPARE(s.colour("LEDRed"), Red);
        QCOMPARE(s.colour("CmdTstLED"), Red);
        // The simulated unit's trigger inputs are all at rest: the door is not pressed.
        s.Click("CmdTstTrig");
        // With no trigger input active, the door box is red and keeps its label DOOR.
        QCOMPARE(s.colour("TrigDoor"), Red);
        QCOMPARE(s.colour("CmdTstTrig"), Red);
        QCOMPARE(s.control<QLineEdit>("TrigDoor")->text(), QString("DOOR"));
    }

    // Only the exact phrase, with the same case and no trailing blank, switches test mode on.
    void commandLinePhrasesSwitchTestMode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("testMode");
        QTest::newRow("on") << "Rig Setup Go" << true;
        QTest::newRow("other case") << "rig setup go" << false;
        QTest::newRow("trailing blank") << "Rig Setup Go " << false;
    }
    void commandLinePhrasesSwitchTestMode()
    {
        QFETCH(QString, text);
        QFETCH(bool, testMode);
        TestShell s;
        QVERIFY(s.Open());
        // The commissioning button is an engineering control, hidden until test mode is on.
        QVERIFY(!s.control("CmdCommision")->isVisible());
        // Commands counted before typing show afterwards that the phrase itself never reaches the
        // unit.
        const int sent = s.f.Commands().size();
        s.Command(text);
        QCOMPARE(s.f.w->TestMode, testMode);
        for (const QString &name : TestTab::EngineeringNames())
            QVERIFY2(s.control(name)->isVisible() == testMode, qPrintable(name));
        QCOMPARE(s.f.Commands().size(), sent);
        // The closing phrase hides every engineering control again.
        s.Command("Rig Setup End");
        QVERIFY(!s.f.w->TestMode);
        for (const QString &name : TestTab::EngineeringNames())
            QVERIFY2(!s.control(name)->isVisible(), qPrintable(name));
        // The command line itself stays.
        QVERIFY(s.control("CmdCommandLine")->isVisible());
    }

    // Only text in the unit's upper-case command form is sent; anything else is dropped.
    void commandLineSendsUnitCommands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        QTest::newRow("C:40") << "C:40" << true;
        QTest::newRow("lower case") << "c:40" << false;
        QTest::newRow("not a command") << "hello" << false;
    }
    void commandLineSendsUnitCommands()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        TestShell s;
        QVERIFY(s.Open());
        // Clears what probing sent, so Commands() afterwards holds at most the typed command.
        s.f.unit().ClearReceived();
        s.Command(text);
        QCOMPARE(s.f.Commands(), sent ? QStringList{"C:40"} : QStringList{});
        // Dropped text raises no message box.
        QVERIFY(s.f.prompt.messages.isEmpty());
    }

    void commandWithoutUnitIsRefused()
    {
        TestShell s;
        // The fixture is unplugged before Open, so the window loads without a unit.
        s.f.Unplugged();
        QVERIFY(s.Open());
        // Without a unit the command line takes nothing, and says why.
        QVERIFY(!s.control<QLineEdit>("CmdCommandLine")->isEnabled());
        // Keys typed into the disabled line are lost, so nothing is sent, while the status line
        // still carries a reason.
        s.Command("C:40");
        QVERIFY(s.f.Commands().isEmpty());
        QVERIFY(!s.f.w->statusLine->Message().isEmpty());
    }

    // For a new unit, the entered 31000042 is written and the box moves on to 31000043; a unit
    // that already has 35012345 keeps it, and the box stays at 31000042.
    void commissioningGivesTheEntrysSerialNumber_data()
    {
        QTest::addColumn<QStringList>("sim");
        QTest::addColumn<QString>("serial");  // the unit's afterwards
        QTest::addColumn<QString>("entry");   // the box's afterwards
        QTest::newRow("new unit") << QStringList{"--sim-new-unit"} << "31000042" << "31000043";
        QTest::newRow("unit with a number") << QStringList{} << "35012345" << "31000042";
    }
    void commissioningGivesTheEntrysSerialNumber()
    {
        QFETCH(QStringList, sim);
        QFETCH(QString, serial);
        QFETCH(QString, entry);
        TestShell s(sim);
        QVERIFY(s.Open());
        // Commissioning starts only with its inputs there: a firmware that
        // suits the serial number and a configuration file, both selected.
        QVERIFY(FirmwareFixture::Write(s.f.folder() + "/ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(8000, 2)));
        QFile config(s.f.folder() + "/fleet.ZK4");
        QVERIFY(config.open(QIODevice::WriteOnly));
        // The configuration lines end in CRLF, and the text fields are padded with blanks.
        config.write("Config:12205 05205 00000 00205 1 0 0 0 00000 0020   \r\nTaxi Number:CAB 7" + QByteArray(35, ' ')
                     + "\r\nUser String:Depot" + QByteArray(35, ' ') + "\r\nBaudRate:2\r\n");
        config.close();
        FirmwareUpdate &update = s.f.w->updateTab->update();
        update.TabSelected();
        // The update tab is told it was selected before its catalogue is asked for the file.
        QVERIFY(update.catalogue().Select("ZK4500_2_10.bin"));
        s.f.w->configCore()->fileList().SetFolder(s.f.folder());
        QVERIFY(s.f.w->configCore()->fileList().SelectName("fleet.ZK4"));
        // The phrase turns on test mode, which shows the serial box and the commissioning button.
        s.Command("Rig Setup Go");
        auto *box = s.control<QLineEdit>("TxtSerialEntry");
        // The box offers a starting number, which the typed number replaces through selectAll.
        QCOMPARE(box->text(), QString("31000000"));
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QTest::keyClicks(box, "31000042");
        // The tab's core holds the same text as the widget box.
        QCOMPARE(s.tab()->core()->serial.TxtSerialEntry.text(), QString("31000042"));

        // A unit with a number (or pictures) is commissioned only after one question.
        s.f.prompt.messages.clear();
        // The single yes answers the question asked for a unit that already has a number; a new
        // unit asks nothing, and the answer goes unused.
        s.f.prompt.answers = {true};
        // While it runs, nothing else on the tab can be started.
        QList<bool> enabledDuring;
        // At each step start, records whether any test button, the commissioning button or the
        // serial box is enabled; every entry must be false.
        connect(&s.tab()->core()->commissioning, &Commissioning::StepStarted, this, [&] {
            enabledDuring << (s.control<QPushButton>("CmdTstADC")->isEnabled() || s.control<QPushButton>("CmdCommision")->isEnabled()
                              || s.control<QLineEdit>("TxtSerialEntry")->isEnabled());
        });
        s.Click("CmdCommision");
        // At least three steps must start; if they do not, the message shows the tests' debug
        // text.
        QVERIFY2(enabledDuring.size() >= 3, qPrintable(s.tab()->core()->tests.TxtDEBUG.text()));
        QVERIFY(!enabledDuring.contains(true));
        QCOMPARE(s.f.unit().Module<SimIdentity>()->serial, serial);
        QCOMPARE(box->text(), entry);
        // A question is expected only when the unit's number afterwards differs from the entered
        // one, that is, when the unit already had a number.
        const bool asked = serial != QLatin1String("31000042");
        QCOMPARE(s.f.prompt.messages.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY(s.f.prompt.messages.first().contains("already has serial number 35012345"));
        // Every step's outcome is told on the tab and in the debug window.
        QVERIFY(s.f.w->debug().text().count("Commissioning step") >= 3);
        QVERIFY(s.debugText().contains("step 2 (serial): done"));
        // Once commissioning ends, its button is enabled again.
        QVERIFY(s.control<QPushButton>("CmdCommision")->isEnabled());
    }

    void settingDeleteEmptiesTheStore()
    {
        TestShell s;
        QVERIFY(s.Open());
        // Test mode shows the delete-settings button, which is an engineering control.
        s.Command("Rig Setup Go");
        // A key is stored first, so an empty store afterwards shows that the delete removed it.
        OpenSettings()->setValue("Usb/Ids", "1234:5678");
        s.Click("CmdDelSet");
        QVERIFY(OpenSettings()->allKeys().isEmpty());
    }

    // On a unit that has stopped answering, Test ALL's own button is its
    // STOP while it runs: a click ends the run and the button says "Test
    // ALL" again. Escape in the command line ends its wait for an answer.
    void stopEndsASilentTestAllAndCommandLine()
    {
        TestShell s;
        QVERIFY(s.Open());
        // A 30 s reply limit: a run that ends within the 10 s wait below can only have been
        // stopped.
        s.f.w->session().setCommandTimeoutMs(30000);
        SimFault silent;
        silent.kind = SimFault::NoReply;
        // The unit stops answering everything, so the first automatic test waits.
        s.f.unit().AddFault(silent);
        auto *all = s.control<QPushButton>("CmdTstALL");
        const QString caption = all->text();
        QString duringRun;
        bool enabledDuringRun = false;
        bool ended = false;
        // The 0 ms timer fires first and starts Test ALL; while its click is still being handled,
        // the 300 ms timer fires, reads the button and clicks it again as STOP.
        QTimer::singleShot(300, [&] {
            duringRun = all->text();
            enabledDuringRun = all->isEnabled();
            QTest::mouseClick(all, Qt::LeftButton);
        });
        // ended is set only when the first click returns, that is, when the run has ended.
        QTimer::singleShot(0, [&] {
            s.Click("CmdTstALL");
            ended = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        QCOMPARE(duringRun, Txt(707));
        QVERIFY(enabledDuringRun);
        QCOMPARE(all->text(), caption);
        // ADC, first in the list, was the test waiting and is marked red; CAM, last, was never
        // reached and stays neutral.
        QCOMPARE(s.colour("CmdTstADC"), Red);
        QCOMPARE(s.colour("CmdTstCAM"), Neutral);
        QVERIFY2(s.debugText().contains(Txt(706).arg(7)), qPrintable(s.debugText()));
        QVERIFY(s.control<QPushButton>("CmdTstADC")->isEnabled());

        // Second part: a command typed into the line waits for the silent unit until Escape.
        s.f.unit().ClearReceived();
        ended = false;
        auto *line = s.control<QLineEdit>("CmdCommandLine");
        QTest::mouseClick(line, Qt::LeftButton);
        QElapsedTimer sinceEnter;
        sinceEnter.start();
        QTimer::singleShot(300, [&] { QTest::keyClick(line, Qt::Key_Escape); });
        QTimer::singleShot(0, [&] {
            s.Command("C:21");
            ended = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
        // Far within the answer's 30 s.
        QVERIFY(sinceEnter.elapsed() < 10000);
        // After Escape the session is no longer busy, so later commands can go out.
        QVERIFY(!s.f.w->session().Busy());
    }

    void unitRemovalResetsTheColours()
    {
        TestShell s;
        QVERIFY(s.Open());
        s.Click("CmdTstADC");
        QCOMPARE(s.colour("CmdTstADC"), Green);
        s.f.bus().Unplug();
        // The reset arrives after the unplug is noticed, so the colour is polled.
        QTRY_COMPARE(s.colour("CmdTstADC"), Neutral);
    }
};

// A widget test needs a full application object, which QTEST_MAIN provides.
QTEST_MAIN(TestTestTab)
#include "tst_testui_tab.moc"
