/*
 * Tests the language choice and the string table. The dialog lists one entry per language block,
 * previews the picked block on its own controls, and on OK sets the table's language base and
 * stores the name under Settings/Language. StartRoutine runs that dialog before it makes any
 * backend. Window texts and messages built away from the window are then read from the chosen
 * block. init clears the settings and resets the base to 100; cleanup reloads the shipped table so
 * that a table a test replaced does not reach the next test.
 */
#include "app/LanguageDialog.h"
#include "app/MainWindow.h"
#include "config/ui/ConfigTab.h"
#include "factory/ui/TestTab.h"
#include "firmware/ui/UpdateTab.h"
#include "info/ui/InfoTab.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "app/StartRoutine.h"
#include "device/UsbBackend.h"
#include "device/UsbStatus.h"
#include "firmware/FlashProtocol.h"
#include "pictures/Manifest.h"
#include "pictures/TriggerType.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"
#include "tests/support/ScriptedPrompt.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

class TestAppLanguage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void singleLanguage();
    void secondLanguage();
    void cancelKeepsSetting();
    void unknownLanguageFallsBack();
    void cancelEndsBeforeUsb();
    void startWithSimulatedUnit();
    void badOption();
    void windowTextsFollowTheTable();
    void messagesFollowTheTable();

private:
    void LoadTwoLanguages();
    void LoadMarkedSecondLanguage();
};

void TestAppLanguage::init()
{
    OpenSettings()->clear();
    // Base 100 is the start of the first block, so Txt ids read from it unchanged.
    StringTable::instance().setLanguageBase(100);
}

void TestAppLanguage::cleanup()
{
    // Tests replace the table with loadFromText, so the resource is loaded again here before the
    // base is reset.
    StringTable::instance().loadFromFile(QStringLiteral(":/vimbrola/strings.txt"));
    StringTable::instance().setLanguageBase(100);
}

// A table with a second block at 352..603; "END" at 604.
void TestAppLanguage::LoadTwoLanguages()
{
    // The entry with id 99 holds the block size, 252 here. Ids 100..351 are the English block and
    // 352..603 the second; each text carries its id within its own block, so id 459 reads "Deutsch
    // text 207".
    QString text = QStringLiteral("99\t252\n");
    for (int id = 100; id < 604; ++id) {
        const bool second = id >= 352;
        const int n = second ? id - 252 : id;
        QString value = QStringLiteral("%1 text %2").arg(second ? "Deutsch" : "English").arg(n);
        // Entry 100 of each block is the language's name, which the dialog lists and stores.
        if (n == 100)
            value = second ? QStringLiteral("Deutsch") : QStringLiteral("English");
        text += QStringLiteral("%1\t%2\n").arg(id).arg(value);
    }
    text += QStringLiteral("604\tEND\n");
    QVERIFY(StringTable::instance().loadFromText(text));
}

void TestAppLanguage::singleLanguage()
{
    LanguageDialog dialog;
    // With one block in the table the list has a single row and the dialog's own texts are the
    // English ones.
    QCOMPARE(dialog.LstLan->count(), 1);
    QCOMPARE(dialog.LstLan->currentItem()->text(), QStringLiteral("English"));
    QCOMPARE(dialog.LblLanguage->text(), QStringLiteral("&Language"));
    QCOMPARE(dialog.CmdOK->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.CmdCancel->text(), QStringLiteral("&Cancel"));
    // OK is the default button, so Enter accepts the choice.
    QVERIFY(dialog.CmdOK->isDefault());
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Accepting the first language leaves the base at 100 but still writes its name to the
    // settings.
    QCOMPARE(StringTable::instance().languageBase(), 100);
    QCOMPARE(OpenSettings()->value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("English"));
}

void TestAppLanguage::secondLanguage()
{
    LoadTwoLanguages();
    LanguageDialog dialog;
    QCOMPARE(dialog.LstLan->count(), 2);
    QCOMPARE(dialog.LstLan->currentRow(), 0);
    QListWidget *list = dialog.LstLan;
    dialog.show();
    // Clicking row 1 only previews it: CandidateBase is 352 and the labels show ids 105 and 111 of
    // the second block, while the table's base is unchanged until OK.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(dialog.CandidateBase(), 352);
    QCOMPARE(dialog.LblLanguage->text(), QStringLiteral("Deutsch text 105"));
    QCOMPARE(dialog.CmdCancel->text(), QStringLiteral("Deutsch text 111"));
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    QCOMPARE(StringTable::instance().languageBase(), 352);
    // With base 352, Txt(207) reads raw id 207 + 252 = 459.
    QCOMPARE(Txt(207), StringTable::instance().raw(459));
    QCOMPARE(Txt(207), QStringLiteral("Deutsch text 207"));
    QCOMPARE(OpenSettings()->value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("Deutsch"));

    // The next start selects the remembered language.
    StringTable::instance().setLanguageBase(100);
    LanguageDialog again;
    QCOMPARE(again.LstLan->currentRow(), 1);
    QCOMPARE(again.CandidateBase(), 352);
}

void TestAppLanguage::cancelKeepsSetting()
{
    LoadTwoLanguages();
    OpenSettings()->setValue(QStringLiteral("Settings/Language"), QStringLiteral("Deutsch"));
    LanguageDialog dialog;
    // Row 0 is picked and then cancelled, so neither the stored name nor the base changes.
    dialog.LstLan->setCurrentRow(0);
    QTest::mouseClick(dialog.CmdCancel, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(OpenSettings()->value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("Deutsch"));
    QCOMPARE(StringTable::instance().languageBase(), 100);
}

void TestAppLanguage::unknownLanguageFallsBack()
{
    LoadTwoLanguages();
    // A stored name that matches no block selects row 0, and accepting overwrites the setting with
    // English.
    OpenSettings()->setValue(QStringLiteral("Settings/Language"), QStringLiteral("Klingon"));
    LanguageDialog dialog;
    QCOMPARE(dialog.LstLan->currentRow(), 0);
    dialog.accept();
    QCOMPARE(OpenSettings()->value(QStringLiteral("Settings/Language")).toString(), QStringLiteral("English"));
}

void TestAppLanguage::cancelEndsBeforeUsb()
{
    StartRoutine start;
    ScriptedPrompt prompt;
    start.prompt = &prompt;
    int backends = 0;
    // A dialog returning false stands for Cancel. makeBackend counts its calls, so a zero count
    // together with a return of 0 and no window shows that start-up ended before any backend was
    // made.
    start.runDialog = [](LanguageDialog &) { return false; };
    start.makeBackend = [&backends](const BackendChoice &choice) {
        ++backends;
        return CreateBackend(choice);
    };
    QCOMPARE(start.Begin({QStringLiteral("--simulate"), QStringLiteral("zk4500s")}), 0);
    QCOMPARE(backends, 0);
    QVERIFY(!start.window());
}

void TestAppLanguage::startWithSimulatedUnit()
{
    QTemporaryDir dir;
    StartRoutine start;
    ScriptedPrompt prompt;
    start.prompt = &prompt;
    // The dialog is accepted at once with the preselected first language.
    start.runDialog = [](LanguageDialog &dialog) {
        dialog.accept();
        return true;
    };
    // The folder is compared in canonical form. The title comes from the simulated unit once it is
    // probed, so it is polled, and an empty message list shows that start-up asked the operator
    // nothing.
    QCOMPARE(start.Begin({QStringLiteral("--simulate"), QStringLiteral("qv3"), QStringLiteral("--folder"), dir.path()}),
             StartRoutine::Running);
    QVERIFY(start.window());
    start.window()->QuitOnClose = false;
    QCOMPARE(start.window()->programFolder(), QDir(dir.path()).canonicalPath());
    QTRY_COMPARE(start.window()->windowTitle(), QStringLiteral("QV3 Full V1.25"));
    QVERIFY(prompt.messages.isEmpty());
}

void TestAppLanguage::badOption()
{
    StartRoutine start;
    bool asked = false;
    // The lambda records that it ran. Begin rejects the --usb-id value with a return of 2 before
    // the dialog is shown.
    start.runDialog = [&asked](LanguageDialog &) { return asked = true; };
    QCOMPARE(start.Begin({QStringLiteral("--usb-id"), QStringLiteral("nonsense")}), 2);
    QVERIFY(!asked);
}

// The real table with a second language whose every text is the first
// one's with "DE:" before it; the second block follows the first at the
// table's own block size.
void TestAppLanguage::LoadMarkedSecondLanguage()
{
    StringTable &table = StringTable::instance();
    QVERIFY(table.loadFromFile(QStringLiteral(":/vimbrola/strings.txt")));
    // The block size of the shipped table; the marked block starts at 100 + z.
    const int z = table.blockSize();
    QString text = QStringLiteral("99\t%1\n").arg(z);
    for (int id = 100; id < 100 + z; ++id) {
        // Newlines inside a text are written as \n so that each entry stays on one line of the
        // text format.
        const QString first = QString(table.raw(id)).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        text += QStringLiteral("%1\t%2\n").arg(id).arg(first);
        const QString second = id == 100 ? QStringLiteral("Deutsch")
                                         : first == QLatin1String("-") ? first : QStringLiteral("DE:") + first;
        text += QStringLiteral("%1\t%2\n").arg(id + z).arg(second);
    }
    text += QStringLiteral("%1\tEND\n").arg(100 + 2 * z);
    QVERIFY(table.loadFromText(text));
    QCOMPARE(table.languages(), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
}

// Captions, labels and tool tips on every tab are looked up in the chosen
// language, not written into the program: each shows its marked text.
void TestAppLanguage::windowTextsFollowTheTable()
{
    LoadMarkedSecondLanguage();
    QTemporaryDir dir;
    StartRoutine start;
    ScriptedPrompt prompt;
    start.prompt = &prompt;
    start.runDialog = [](LanguageDialog &dialog) {
        // Row 1 selects the marked block before the dialog is accepted.
        dialog.LstLan->setCurrentRow(1);
        dialog.accept();
        return true;
    };
    QCOMPARE(start.Begin({QStringLiteral("--simulate"), QStringLiteral("qv3"), QStringLiteral("--folder"), dir.path()}),
             StartRoutine::Running);
    MainWindow *w = start.window();
    QVERIFY(w);
    w->QuitOnClose = false;
    // The title's text is read from the table too, so it carries the mark.
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("DE:QV3 Full V1.25"));

    // Each case gives the page, the child's object name, the property to read and its English
    // text. The expected value is that text with "DE:" before it.
    const struct { QWidget *page; const char *name; const char *property; const char *english; } cases[] = {
        {w, "CmdOFF", "text", "OFF"},
        {w->unitTab, "CmdGetPicStop", "text", "STOP"},
        {w->unitTab, "CmdFileSelAll", "text", "&All"},
        {w->unitTab, "ChkSkipExisting", "text", "Skip pictures already on disk"},
        {w->diskTab, "CmdBrCopy", "text", "Copy ALL"},
        {w->diskTab, "CmdBrCopySpecial", "text", "Copy Select"},
        {w->infoTab, "LblHWInfo", "text", "HARDWARE COMPONENT INFORMATION"},
        {w->liveTab, "Label7", "text", "Brightness"},
        {w->liveTab, "cmdLoadDefault", "text", "Load Defaults"},
        {w->configTab, "CmdRTCUpdate", "text", "Synchronise Time and Date"},
        {w->configTab, "LblToplightOn", "text", "Top Light On"},
        {w->updateTab, "LstFirmware", "toolTip", "Lists all valid firmware files in application directory"},
        {w->updateTab, "LblQV3Col_1", "text", "CARD"},
        {w->updateTab, "LblCsumRow_2", "text", "First 48K"},
        {w->testTab, "CmdTstALL", "text", "Test ALL"},
        {w->testTab, "TrigDoor", "text", "DOOR"},
        {w->testTab, "cmdSelusbboot", "text", "Select File"},
        {w->testTab, "CmdUSBStore", "text", "USB Store On"},
        {w->testTab, "fllstusbboot", "toolTip", "File list of all usb_boot_xx.bin files available"},
    };
    for (const auto &c : cases) {
        // A control on a tab page is looked up within that page rather than in the whole window.
        QWidget *widget = c.page == w ? w->findChild<QWidget *>(QLatin1String(c.name))
                                      : c.page->findChild<QWidget *>(QLatin1String(c.name));
        QVERIFY2(widget, c.name);
        QCOMPARE(widget->property(c.property).toString(), QStringLiteral("DE:") + QLatin1String(c.english));
    }
    QVERIFY(prompt.messages.isEmpty());
}

// Messages built away from the window (USB status, firmware refusals, hash
// states, trigger names) are in the chosen language too.
void TestAppLanguage::messagesFollowTheTable()
{
    LoadMarkedSecondLanguage();
    StringTable &table = StringTable::instance();
    // The marked block is selected by setting the base directly, without the dialog.
    table.setLanguageBase(100 + table.blockSize());
    QCOMPARE(UsbStatus::StatusText(UsbStatus::NoDevice), QStringLiteral("DE:The USB unit is no longer connected."));
    // The two argument pairs produce the two different refusal texts, and each is checked in its
    // marked form.
    QCOMPARE(CompatibilityMessage(QStringLiteral("35"), QStringLiteral("0220")),
             QStringLiteral("DE:For serial number <36000000 please use firmware < V2.20"));
    QCOMPARE(CompatibilityMessage(QStringLiteral("36"), QStringLiteral("0219")),
             QStringLiteral("DE:For serial number >=36000000 please use firmware >= V2.20"));
    QCOMPARE(Manifest::StateText(Manifest::State::Modified), QStringLiteral("DE:modified"));
    QCOMPARE(TriggerType(8), QStringLiteral("DE:Toplight ON"));
}

QTEST_MAIN(TestAppLanguage)
#include "tst_app_language.moc"
