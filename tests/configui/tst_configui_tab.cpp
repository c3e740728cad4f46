/*
 * GUI tests that drive the main window on a simulated unit through ShellFixture. ConfigShell
 * starts the window, makes it active, clicks the fifth tab and installs AnsweredDialogs, so the
 * file dialogs return prepared paths instead of opening. Tests type the way an operator does. They
 * focus a widget, send keys, then move focus to CmdReadUnit so the widget finishes the entry. They
 * then check the boxes, the indicator text and colour, the questions the fixture's prompt
 * recorded, and the values and commands the simulated unit received. Each test builds its own
 * shell, so no state carries from one test to the next.
 */
#include "device/UnitSession.h"
#include "app/MainWindow.h"
#include "config/ConfigCore.h"
#include "config/ui/ConfigFileDialogs.h"
#include "config/ui/ConfigTab.h"
#include "config/ui/TriggerEdit.h"
#include "pictures/ui/DiskTab.h"
#include "device/DeviceLink.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimConfig.h"
#include "device/sim/SimUnit.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "factory/ui/TestTab.h"
#include "tests/app/ShellFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// These are pure green and pure red, compared with the indicator's background and with the card
// field on the test tab.
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

// Answers the tab's file dialogs with prepared paths.
class AnsweredDialogs : public ConfigFileDialogs
{
public:
    // These are the paths the dialogs return. Left empty, the tab writes and imports nothing, as
    // fileCancelImportAndRemove checks.
    QString save;
    QString import;
    // This counts both kinds of dialog call together.
    int asked = 0;
    QString SavePath(QWidget *, const QString &) override { ++asked; return save; }
    QString ImportPath(QWidget *, const QString &) override { ++asked; return import; }
};

void ClickTab(MainWindow &w, int n)
{
    QTabBar *bar = w.TabStrip1->tabBar();
    // Tab numbers are 1-based, so n - 1 is the tab-bar index. A real mouse click runs the same
    // leaving and entering handling as the operator's click.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n - 1).center());
}

// The window on a simulated unit with the Configuration tab shown and active.
struct ConfigShell
{
    explicit ConfigShell(const QStringList &sim = {})
        : f(SimModel::ZK4500s, sim)
    {
    }
    // Open fails if the fixture does not start or the window never becomes active. Only after the
    // Configuration tab is clicked are the prepared dialogs installed, and the result is whether
    // the tab is then visible.
    bool Open()
    {
        if (!f.Start())
            return false;
        f.w->activateWindow();
        if (!QTest::qWaitForWindowActive(f.w.get()))
            return false;
        ClickTab(*f.w, 5);
        tab()->SetFileDialogs(&dialogs);
        return tab()->isVisible();
    }
    ConfigTab *tab() const { return f.w->configTab; }
    // The box is looked up by widget name through TriggerBox::IndexOf.
    TriggerEdit *box(const char *name) const { return tab()->Box(TriggerBox::IndexOf(name)); }
    SimConfig &unitCfg() { return *f.unit().Module<SimConfig>(); }
    QString indicator() const { return tab()->txtNeedUpdate->toPlainText(); }
    QColor indicatorColor() const { return FormKit::BackColor(tab()->txtNeedUpdate); }
    // Types into a box the way the operator does: focus, keys, away.
    void Type(QWidget *w, const QString &keys)
    {
        // Not a Tab focus: that would select everything by itself.
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w, keys);
        // Moving focus away is what ends the entry, and the read button serves as the place for
        // focus to go.
        tab()->CmdReadUnit->setFocus(Qt::OtherFocusReason);
    }

    ShellFixture f;
    AnsweredDialogs dialogs;
};

}

class TestConfigUiTab : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boxTyping_data();
    void boxTyping();
    void focusSelectsTheValue_data();
    void focusSelectsTheValue();
    void clickSelectsTheValue();
    void emergencyHundredsShowInMeterPics();
    void firmwareRows_data();
    void firmwareRows();
    void editThenWriteToUnit();
    void readFromUnitDiscardsEdits();
    void leavingTabOffers_data();
    void leavingTabOffers();
    void noQuestionWithoutUnit();
    void clickOnShownTabKeepsEdits();
    void fieldMarks_data();
    void fieldMarks();
    void fileWriteAndRead();
    void fileCancelImportAndRemove();
    void eraseAllPictures_data();
    void eraseAllPictures();
    void testTabHousekeeping();
};

void TestConfigUiTab::boxTyping_data()
{
    // The rows show the rules. Letters are dropped. A box given no digit at all keeps its value of
    // 5. Delay and picture boxes take two digits and the interval box takes one. A leading zero is
    // dropped, and a box emptied with backspace shows 0 once left.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter discarded, digit replaces") << "NumDoorOpensDelay" << "a7" << "7";
    QTest::newRow("letters only keep the value") << "NumDoorClosesPic" << "x-+ " << "5";
    QTest::newRow("two digits at most") << "NumDoorOpensPic" << "123" << "12";
    QTest::newRow("interval takes one") << "NumDriverInterval" << "98" << "9";
    QTest::newRow("leading zero dropped") << "NumTopOnDelay" << "07" << "7";
    QTest::newRow("emptied box shows 0") << "NumDoorOpensDelay" << "\b" << "0";
}

void TestConfigUiTab::boxTyping()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    ConfigShell s;
    QVERIFY(s.Open());
    TriggerEdit *edit = s.box(box.toLatin1().constData());
    QVERIFY(edit->isEnabled());
    s.Type(edit, keys);
    QCOMPARE(edit->text(), shown);
    // The editor behind the tab must hold the same text as the widget.
    QCOMPARE(s.f.w->configCore()->editor().BoxText(TriggerBox::IndexOf(box.toLatin1().constData())), shown);
}

void TestConfigUiTab::focusSelectsTheValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::newRow("two characters") << "NumDoorOpensDelay" << "12" << "12";
    QTest::newRow("one-character box") << "NumDoorOpensInterval" << "7" << "7";
    // The emergency picture box is the one box that takes three digits.
    QTest::newRow("emergency pictures: three") << "NumDriverPic" << "150" << "150";
}

void TestConfigUiTab::focusSelectsTheValue()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    ConfigShell s;
    QVERIFY(s.Open());
    TriggerEdit *edit = s.box(box.toLatin1().constData());
    s.Type(edit, text);
    // Type left the box, so this focuses it again and the whole value comes up selected.
    edit->setFocus(Qt::OtherFocusReason);
    QCOMPARE(edit->selectedText(), selected);
    // Typing replaces the whole value.
    QTest::keyClicks(edit, QStringLiteral("3"));
    QCOMPARE(edit->text(), QStringLiteral("3"));
}

// Entered with the mouse as with Tab: typing replaces the value. A second
// click into the box then puts the cursor where it lands.
void TestConfigUiTab::clickSelectsTheValue()
{
    ConfigShell s;
    QVERIFY(s.Open());
    TriggerEdit *edit = s.box("NumDoorOpensDelay");
    QCOMPARE(edit->text(), QStringLiteral("5"));
    // The click lands near the right end of the box, where a plain click would put the cursor
    // after the text.
    const QPoint end(edit->width() - 4, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, {}, end);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), QStringLiteral("5"));
    QTest::keyClicks(edit, QStringLiteral("9"));
    QCOMPARE(edit->text(), QStringLiteral("9"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, end);
    // A second click into a box that already has focus drops the selection. The cursor stays at
    // the end, so typing "1" gives "91".
    QVERIFY(edit->selectedText().isEmpty());
    QTest::keyClicks(edit, QStringLiteral("1"));
    QCOMPARE(edit->text(), QStringLiteral("91"));
}

void TestConfigUiTab::emergencyHundredsShowInMeterPics()
{
    ConfigShell s;
    QVERIFY(s.Open());
    s.Type(s.box("NumDriverPic"), QStringLiteral("150"));
    // The hundreds digit of 150 shows in the Meter picture box, matching the layout in which the
    // emergency hundreds sit in the Meter field.
    QCOMPARE(s.box("NumMeterPic")->text(), QStringLiteral("1"));
    QCOMPARE(s.indicatorColor(), Red);
    QTest::mouseClick(s.tab()->CmdWriteUnit, Qt::LeftButton);
    // On the unit the emergency pictures are stored as "50" at offset 21 and the hundreds digit at
    // offset 41.
    QCOMPARE(s.unitCfg().config.mid(21, 2), QStringLiteral("50"));
    QCOMPARE(s.unitCfg().config.mid(41, 1), QStringLiteral("1"));
}

void TestConfigUiTab::firmwareRows_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("meterDelay");
    QTest::addColumn<bool>("meterPics");
    QTest::addColumn<bool>("topOn");
    QTest::addColumn<bool>("topOff");
    // 0210 enables both Meter boxes and disables both Top Light rows. 0220 disables Meter and
    // enables both Top Light rows. 0230 enables only the Meter delay and only Top Light On.
    QTest::newRow("0210") << "0210" << true << true << false << false;
    QTest::newRow("0220") << "0220" << false << false << true << true;
    QTest::newRow("0230") << "0230" << true << false << true << false;
}

void TestConfigUiTab::firmwareRows()
{
    QFETCH(QString, firmware);
    QFETCH(bool, meterDelay);
    QFETCH(bool, meterPics);
    QFETCH(bool, topOn);
    QFETCH(bool, topOff);
    ConfigShell s({QStringLiteral("--sim-firmware"), firmware});
    QVERIFY(s.Open());
    QCOMPARE(s.box("NumMeterDelay")->isEnabled(), meterDelay);
    QCOMPARE(s.tab()->RowLabel(CfgRow::Meter)->isEnabled(), meterDelay);
    QCOMPARE(s.box("NumMeterPic")->isEnabled(), meterPics);
    QCOMPARE(s.box("NumTopOnPic")->isEnabled(), topOn);
    QCOMPARE(s.tab()->RowLabel(CfgRow::TopLightOff)->isEnabled(), topOff);
    QVERIFY(s.box("NumDoorOpensDelay")->isEnabled());
    // The version read with the configuration is shown on the Information tab.
    QCOMPARE(s.f.w->findChild<QLineEdit *>(QStringLiteral("TxtSoftVer"))->text(), firmware);
    // On 0210 this box shows 2, taken from the fixed "1 2 4" tail rather than from the initial
    // grid's 0.
    if (firmware == QLatin1String("0210"))
        QCOMPARE(s.box("NumTopOnInt")->text(), QStringLiteral("2"));
}

void TestConfigUiTab::editThenWriteToUnit()
{
    ConfigShell s;
    QVERIFY(s.Open());
    // What the unit holds is on screen.
    QCOMPARE(s.indicator(), Txt(219));
    QCOMPARE(s.indicatorColor(), Green);
    // While the screen matches the unit there is nothing to write, so the button stays disabled.
    QVERIFY(!s.tab()->CmdWriteUnit->isEnabled());

    s.Type(s.box("NumDoorOpensDelay"), QStringLiteral("17"));
    QCOMPARE(s.indicator(), Txt(220));
    QCOMPARE(s.indicatorColor(), Red);
    QVERIFY(s.tab()->CmdWriteUnit->isEnabled());
    s.Type(s.tab()->txtTaxiNumber, QStringLiteral("TX 42"));
    s.Type(s.tab()->txtUserString, QStringLiteral("Night shift"));
    // The combo box gets focus first, as it would from the operator. Index 3 is 19200 and reaches
    // the unit as "3".
    s.tab()->CmboBaud->setFocus(Qt::TabFocusReason);
    s.tab()->CmboBaud->setCurrentIndex(3);
    QCOMPARE(s.tab()->CmboBaud->currentText(), QStringLiteral("19200"));

    QTest::mouseClick(s.tab()->CmdWriteUnit, Qt::LeftButton);
    QCOMPARE(s.indicator(), Txt(219));
    QCOMPARE(s.indicatorColor(), Green);
    QVERIFY(!s.tab()->CmdWriteUnit->isEnabled());
    QCOMPARE(s.unitCfg().config.left(2), QStringLiteral("17"));
    // Both text fields are stored on the unit padded to 20 characters.
    QCOMPARE(s.unitCfg().taxiNumber, QStringLiteral("TX 42").leftJustified(20));
    QCOMPARE(s.unitCfg().userString, QStringLiteral("Night shift").leftJustified(20));
    QCOMPARE(s.unitCfg().baudRate, QStringLiteral("3"));
    // The next visit reads back what was written: nothing to offer.
    ClickTab(*s.f.w, 1);
    // Leaving the tab and coming back reads the unit again. As the screen then equals the unit, no
    // question is asked.
    ClickTab(*s.f.w, 5);
    QCOMPARE(s.box("NumDoorOpensDelay")->text(), QStringLiteral("17"));
    QCOMPARE(s.tab()->txtTaxiNumber->text(), QStringLiteral("TX 42"));
    QCOMPARE(s.indicatorColor(), Green);
    QVERIFY(s.f.prompt.messages.isEmpty());
}

void TestConfigUiTab::readFromUnitDiscardsEdits()
{
    ConfigShell s;
    QVERIFY(s.Open());
    // This is the value read from the unit, to compare against after the edit is discarded.
    const QString held = s.box("NumDoorClosesDelay")->text();
    s.Type(s.box("NumDoorClosesDelay"), QStringLiteral("42"));
    QCOMPARE(s.indicatorColor(), Red);
    QTest::mouseClick(s.tab()->CmdReadUnit, Qt::LeftButton);
    QCOMPARE(s.box("NumDoorClosesDelay")->text(), held);
    QCOMPARE(s.indicatorColor(), Green);
}

void TestConfigUiTab::leavingTabOffers_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes sends") << true;
    QTest::newRow("no keeps the unit") << false;
}

void TestConfigUiTab::leavingTabOffers()
{
    QFETCH(bool, yes);
    ConfigShell s;
    QVERIFY(s.Open());
    const QString before = s.unitCfg().config;
    const QString shown = s.box("NumDoorOpensPic")->text();
    s.Type(s.box("NumDoorOpensPic"), QStringLiteral("9"));
    // This queues the answer to the one question the leave will ask.
    s.f.prompt.answers = {yes};
    // The question comes while the edits are on screen: the Configuration
    // page still shown and its tab still the chosen one.
    bool pageShown = false;
    int chosen = -1;
    // The callback runs while the question is open. It records whether the Configuration page is
    // still shown and which tab index is current; index 4 is tab 5.
    s.f.prompt.onQuestion = [&](const QString &) {
        pageShown = s.tab()->isVisible() && !s.f.w->diskTab->isVisible();
        chosen = s.f.w->TabStrip1->currentIndex();
    };
    ClickTab(*s.f.w, 2);
    s.f.prompt.onQuestion = nullptr;
    QVERIFY(pageShown);
    QCOMPARE(chosen, 4);
    // Once the question is answered, the switch to tab 2, index 1, goes ahead.
    QVERIFY(s.f.w->diskTab->isVisible());
    QCOMPARE(s.f.w->TabStrip1->currentIndex(), 1);
    ClickTab(*s.f.w, 3);
    // The move from tab 2 to tab 3 asks nothing, so the list holds only the first question.
    QCOMPARE(s.f.prompt.messages, QStringList{Txt(209)});
    if (yes)
        QCOMPARE(s.unitCfg().config.mid(3, 2), QStringLiteral("09"));
    else
        QCOMPARE(s.unitCfg().config, before);
    // Back on the tab the unit is read again.
    ClickTab(*s.f.w, 5);
    // Coming back reads the unit, which shows 9 only if the answer sent it.
    QCOMPARE(s.box("NumDoorOpensPic")->text(), yes ? QStringLiteral("9") : shown);
    QCOMPARE(s.indicatorColor(), Green);
}

void TestConfigUiTab::noQuestionWithoutUnit()
{
    ConfigShell s;
    QVERIFY(s.Open());
    s.Type(s.box("NumDoorOpensPic"), QStringLiteral("9"));
    QCOMPARE(s.indicatorColor(), Red);
    s.f.bus().Unplug();
    // The test waits until the window has seen the unit go. After that, leaving the tab and
    // closing the window must ask nothing, even though an edit was left unsent.
    QTRY_VERIFY(!s.f.w->session().connected());
    ClickTab(*s.f.w, 1);
    ClickTab(*s.f.w, 5);
    s.f.w->close();
    QVERIFY(s.f.prompt.messages.isEmpty());
}

void TestConfigUiTab::clickOnShownTabKeepsEdits()
{
    ConfigShell s;
    QVERIFY(s.Open());
    // The count of C:33 commands so far; a larger count later shows that the unit was read again.
    const int reads = s.f.CommandCount(QStringLiteral("C:33"));
    s.Type(s.box("NumDoorOpensDelay"), QStringLiteral("17"));
    s.Type(s.tab()->txtTaxiNumber, QStringLiteral("TX 9"));
    QCOMPARE(s.indicatorColor(), Red);
    // Clicking the tab that is already shown still reads the unit. QTRY waits for that read, and
    // the edits must then be still on screen and still marked as differing.
    ClickTab(*s.f.w, 5);
    // The unit is read again, the edits stay and are still told apart.
    QTRY_VERIFY(s.f.CommandCount(QStringLiteral("C:33")) > reads);
    QVERIFY(!s.f.w->session().Busy());
    QCOMPARE(s.box("NumDoorOpensDelay")->text(), QStringLiteral("17"));
    QCOMPARE(s.tab()->txtTaxiNumber->text(), QStringLiteral("TX 9"));
    QCOMPARE(s.indicatorColor(), Red);
    QVERIFY(s.f.prompt.messages.isEmpty());
    // Leaving still offers them.
    s.f.prompt.answers = {true};
    ClickTab(*s.f.w, 3);
    QCOMPARE(s.f.prompt.messages, QStringList{Txt(209)});
    QCOMPARE(s.unitCfg().config.left(2), QStringLiteral("17"));
}

void TestConfigUiTab::fieldMarks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("mark");  // "", "changed" or "cut"
    QTest::newRow("interval keeps its first digit") << "NumDriverInterval" << "98" << "9" << "cut";
    QTest::newRow("delay keeps two of three") << "NumDoorOpensDelay" << "123" << "12" << "cut";
    QTest::newRow("emergency pictures take three") << "NumDriverPic" << "150" << "150" << "changed";
    QTest::newRow("a value that fits") << "NumDoorClosesPic" << "9" << "9" << "changed";
    QTest::newRow("the unit's own value") << "NumDoorOpensDelay" << "5" << "5" << "";
    // The taxi number box keeps only the first 20 characters.
    QTest::newRow("taxi number past 20") << "txtTaxiNumber" << "ABCDEFGHIJKLMNOPQRSTUVW" << "ABCDEFGHIJKLMNOPQRST" << "cut";
    QTest::newRow("user text") << "txtUserString" << "Day" << "Day" << "changed";
}

void TestConfigUiTab::fieldMarks()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(QString, mark);
    ConfigShell s;
    QVERIFY(s.Open());
    auto *edit = s.tab()->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    // The background before typing, to check later that an unchanged value is not marked.
    const QColor before = FormKit::BackColor(edit);
    QVERIFY(edit->toolTip().isEmpty());
    s.Type(edit, keys);
    QCOMPARE(edit->text(), kept);
    if (mark.isEmpty()) {
        QVERIFY(edit->toolTip().isEmpty());
        QCOMPARE(FormKit::BackColor(edit), before);
    } else if (mark == QLatin1String("changed")) {
        // A changed value gets tooltip Txt(535) and the changed colour.
        QCOMPARE(edit->toolTip(), Txt(535));
        QCOMPARE(FormKit::BackColor(edit), ConfigTab::ChangedColor());
    } else {
        // A cut value gets tooltip Txt(536) filled with the kept text, and the cut colour.
        QCOMPARE(edit->toolTip(), Txt(536).arg(kept));
        QCOMPARE(FormKit::BackColor(edit), ConfigTab::CutColor());
    }
    // Written to the unit, nothing is marked any more.
    if (!mark.isEmpty()) {
        QTest::mouseClick(s.tab()->CmdWriteUnit, Qt::LeftButton);
        // QTRY waits until the indicator is green after the write, and only then are the marks
        // checked as cleared.
        QTRY_COMPARE(s.indicatorColor(), Green);
        QVERIFY(edit->toolTip().isEmpty());
        QCOMPARE(FormKit::BackColor(edit), before);
    }
}

void TestConfigUiTab::fileWriteAndRead()
{
    ConfigShell s;
    QVERIFY(s.Open());
    s.Type(s.box("NumDoorOpensDelay"), QStringLiteral("33"));
    s.Type(s.tab()->txtTaxiNumber, QStringLiteral("Fleet"));
    // The path is given without an extension; the file appears as fleet.ZK4 in the fixture folder.
    s.dialogs.save = s.f.folder() + QStringLiteral("/fleet");
    QTest::mouseClick(s.tab()->CmdWriteToFile, Qt::LeftButton);
    QFile file(s.f.folder() + QStringLiteral("/fleet.ZK4"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The saved file has the same 174-byte size as in the record test.
    QCOMPARE(bytes.size(), 174);
    QVERIFY(bytes.startsWith("Config:33"));
    QListWidget *list = s.tab()->FileLstConfig;
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("fleet.ZK4"));
    QCOMPARE(s.tab()->SelectedConfigFile(), QStringLiteral("fleet.ZK4"));

    // Clicking the entry puts the file on screen again.
    s.Type(s.box("NumDoorOpensDelay"), QStringLiteral("1"));
    s.Type(s.tab()->txtTaxiNumber, QStringLiteral("X"));
    // Clicking the list entry reloads the saved file over the newer edits without asking. The
    // indicator stays red because the file differs from the unit.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(s.box("NumDoorOpensDelay")->text(), QStringLiteral("33"));
    QCOMPARE(s.tab()->txtTaxiNumber->text(), QStringLiteral("Fleet"));
    QCOMPARE(s.indicatorColor(), Red);
    QVERIFY(s.f.prompt.messages.isEmpty());
}

void TestConfigUiTab::fileCancelImportAndRemove()
{
    ConfigShell s;
    QVERIFY(s.Open());
    QListWidget *list = s.tab()->FileLstConfig;
    // A cancelled dialog writes and imports nothing.
    QTest::mouseClick(s.tab()->CmdWriteToFile, Qt::LeftButton);
    QTest::mouseClick(s.tab()->CmdImportConfig, Qt::LeftButton);
    // Both buttons asked a dialog, got empty paths, and added nothing to the list.
    QCOMPARE(s.dialogs.asked, 2);
    QCOMPARE(list->count(), 0);

    QTemporaryDir elsewhere;
    s.Type(s.box("NumDoorClosesPic"), QStringLiteral("44"));
    // A file saved outside the fixture folder is written but not listed.
    s.dialogs.save = elsewhere.filePath(QStringLiteral("depot.ZK4"));
    QTest::mouseClick(s.tab()->CmdWriteToFile, Qt::LeftButton);
    QVERIFY(QFile::exists(s.dialogs.save));
    QCOMPARE(list->count(), 0);

    QTest::mouseClick(s.tab()->CmdReadUnit, Qt::LeftButton);
    QVERIFY(s.box("NumDoorClosesPic")->text() != QLatin1String("44"));
    s.dialogs.import = s.dialogs.save;
    // Importing lists the file under its name and puts its values on screen.
    QTest::mouseClick(s.tab()->CmdImportConfig, Qt::LeftButton);
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("depot.ZK4"));
    QCOMPARE(s.box("NumDoorClosesPic")->text(), QStringLiteral("44"));

    QTest::mouseClick(s.tab()->CmdRemoveFile, Qt::LeftButton);
    // Remove deletes the listed file from the fixture folder and drops it from the list.
    QVERIFY(!QFile::exists(s.f.folder() + QStringLiteral("/depot.ZK4")));
    QCOMPARE(list->count(), 0);
    // With nothing left selected, Remove only shows a message.
    QTest::mouseClick(s.tab()->CmdRemoveFile, Qt::LeftButton);
    QCOMPARE(s.f.prompt.messages, QStringList{QStringLiteral("No File Selected for Deletion")});
}

void TestConfigUiTab::eraseAllPictures_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("erases");
    // Yes erases once and shows "Pass". No erases nothing and leaves "Formatting".
    QTest::newRow("yes") << true << "Pass" << 1;
    QTest::newRow("no") << false << "Formatting" << 0;
}

void TestConfigUiTab::eraseAllPictures()
{
    QFETCH(bool, yes);
    QFETCH(QString, caption);
    QFETCH(int, erases);
    ConfigShell s;
    QVERIFY(s.Open());
    s.f.prompt.answers = {yes};
    QLineEdit *card = s.f.w->testTab->tstCardFormat;
    const QColor cardBefore = FormKit::BackColor(card);
    QTest::mouseClick(s.tab()->CmdFormat, Qt::LeftButton);
    // The question, and under it what would go.
    QCOMPARE(s.f.prompt.messages.size(), 1);
    // Exactly one message is shown: the question, a blank line, and then what would be erased.
    QVERIFY2(s.f.prompt.messages.first().startsWith(QStringLiteral("Do you want to delete all Stored images?\n\n")),
             qPrintable(s.f.prompt.messages.first()));
    QVERIFY(s.f.prompt.messages.first().contains(QStringLiteral("pictures will be erased")));
    QCOMPARE(s.tab()->CmdFormat->text(), caption);
    QCOMPARE(s.unitCfg().erases, erases);
    // The card field on the test tab turns green only when the erase went ahead.
    QCOMPARE(FormKit::BackColor(card), yes ? Green : cardBefore);
}

void TestConfigUiTab::testTabHousekeeping()
{
    ConfigShell s;
    QVERIFY(s.Open());
    TestTab *test = s.f.w->testTab;
    // Test mode is switched on before tab 7 is clicked.
    s.f.w->SetTestMode(true);
    ClickTab(*s.f.w, 7);
    s.f.unit().ClearReceived();
    QTest::mouseClick(test->CmdUSBStore, Qt::LeftButton);
    // Each click toggles the unit's USB store flag and swaps the caption between Txt(211) and
    // Txt(210).
    QCOMPARE(test->CmdUSBStore->text(), Txt(211));
    QVERIFY(s.unitCfg().usbStore);
    QTest::mouseClick(test->CmdUSBStore, Qt::LeftButton);
    QCOMPARE(test->CmdUSBStore->text(), Txt(210));
    QVERIFY(!s.unitCfg().usbStore);
    QTest::mouseClick(test->findChild<QPushButton *>(QStringLiteral("CmdStorePic")), Qt::LeftButton);
    QCOMPARE(s.unitCfg().storedPictures, 1);
    // The unit received exactly these three commands in this order, one per click.
    QCOMPARE(s.f.Commands(), (QStringList{"C:341", "C:340", "C:39"}));
    // Synchronise Time and Date sends the workstation's clock, reading the
    // unit's clock before and after for the audit log.
    ClickTab(*s.f.w, 5);
    s.f.unit().ClearReceived();
    QTest::mouseClick(s.tab()->CmdRTCUpdate, Qt::LeftButton);
    QCOMPARE(s.f.Commands().size(), 3);
    QCOMPARE(s.f.Commands().at(0), QStringLiteral("C:25"));
    QVERIFY(s.f.Commands().at(1).startsWith(QLatin1String("C:24")));
    // The C:24 command is 16 characters in all, so the clock text makes up twelve characters after
    // "C:24".
    QCOMPARE(s.f.Commands().at(1).size(), 16);
    QCOMPARE(s.f.Commands().at(2), QStringLiteral("C:25"));
}

QTEST_MAIN(TestConfigUiTab)
#include "tst_configui_tab.moc"
