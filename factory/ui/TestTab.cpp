/*
 * Builds the Test tab's widgets at fixed positions through FormKit::Make and gives each one an
 * object name, which later code uses with findChild to find and bind it. The tab also keeps the
 * boot-file list in step with the session's program folder. The select button shows green or red
 * depending on whether a file is chosen, and the session's boot-loader signals show and hide the
 * waiting label. The constructor must create every child before it calls ResetTestColours and
 * RefreshBootFiles, because both of them reach the widgets.
 */
#include "factory/ui/TestTab.h"

#include "device/UnitSession.h"
#include "resources/FormKit.h"
#include "factory/ui/Lamp.h"
#include "resources/StringTable.h"
#include "resources/WrapButton.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using FormKit::Make;

namespace {
// Neutral is the resting colour of the test buttons, lamps and trigger boxes; Red and Green mark
// the boot-file button.
const QColor Neutral(0xFF, 0xFF, 0xC0);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0xFF, 0x00);
}

// The position of a name in this list sets its button's place in the grid and pairs it with the
// caption at the same index in the constructor.
const QStringList &TestTab::TestButtonNames()
{
    static const QStringList names = {
        QStringLiteral("CmdTstADC"), QStringLiteral("CmdTstCAM"), QStringLiteral("CmdTstStore"),
        QStringLiteral("CmdTstROM"), QStringLiteral("CmdTstRTC"), QStringLiteral("CmdTstPSU"),
        QStringLiteral("CmdTstBAT"), QStringLiteral("CmdTstLED"), QStringLiteral("CmdTstTrig"),
        QStringLiteral("CmdTstRam"), QStringLiteral("CmdTstLoop"), QStringLiteral("CmdTstALL")};
    return names;
}

const QStringList &TestTab::EngineeringNames()
{
    static const QStringList names = {
        QStringLiteral("CmdDebug"), QStringLiteral("CmdShowPrint"), QStringLiteral("CmdDelSet"),
        QStringLiteral("CmdStorePic"), QStringLiteral("TxtDEBUG"), QStringLiteral("LblDebugWindow"),
        QStringLiteral("TxtSerialEntry"), QStringLiteral("CmdCommision")};
    return names;
}

TestTab::TestTab(UnitSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    // These captions are indexed in step with TestButtonNames, so both lists must stay the same
    // length and in the same order.
    const QStringList captions = {
        Txt(845), Txt(846), Txt(847), Txt(848),
        Txt(849), Txt(850), Txt(851), Txt(852),
        Txt(853), Txt(854), Txt(855), Txt(856)};
    const QStringList &names = TestButtonNames();
    for (int i = 0; i < names.size(); ++i) {
        // The buttons form two columns: for i = 5 the column is 1 (left 120 + 1335 = 1455) and the
        // row is 2 (top 240 + 2 × 435 = 1110).
        auto *button = Make<QPushButton>(this, names.at(i), 120 + (i % 2) * 1335, 240 + (i / 2) * 435, 1275, 375);
        button->setText(captions.at(i));
    }

    // The three trigger boxes share top 240 and start 1015 apart, one after another to the right
    // of the button grid.
    const struct { const char *name; int text; double left; } triggers[] = {
        {"TrigDoor", 695, 2880}, {"TrigDriver", 696, 3895}, {"TrigMeter", 697, 4910}};
    for (const auto &t : triggers) {
        auto *box = Make<QLineEdit>(this, QString::fromLatin1(t.name), t.left, 240, 1005, 315);
        box->setText(Txt(t.text));
        box->setReadOnly(true);
        // Indicators, as the lamps are: the keyboard focus passes them by
        // (a run that disables the focused button would leave it here).
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignCenter);
        box->setAccessibleName(Txt(t.text));
    }
    // Each lamp with its name beside it.
    const struct { const char *lamp; const char *label; int text; double left; } lamps[] = {
        {"LEDGreen", "LblLEDGreen", 297, 2880}, {"LEDRed", "LblLEDRed", 298, 4440}};
    for (const auto &l : lamps) {
        // Each lamp's caption label sits 435 to the right of the lamp and a little lower, so that
        // it lines up with the circle.
        auto *lamp = Make<Lamp>(this, QString::fromLatin1(l.lamp), l.left, 660, 375, 375);
        lamp->setAccessibleName(Txt(l.text));
        Make<QLabel>(this, QString::fromLatin1(l.label), l.left + 435, 720, 1020, 255)->setText(Txt(l.text));
    }

    // The voltages, each with its name before and its unit after.
    const struct { const char *label; int text; const char *box; const char *unit; double top; } volts[] = {
        {"LblCamV", 176, "txtCamVolts", "LblCamVUnit", 1200},
        {"LblBatV", 177, "txtBatVolts", "LblBatVUnit", 1560}};
    for (const auto &v : volts) {
        auto *label = Make<QLabel>(this, QString::fromLatin1(v.label), 2880, v.top, 2000, 255);
        label->setText(Txt(v.text));
        auto *box = Make<QLineEdit>(this, QString::fromLatin1(v.box), 4920, v.top, 735, 285);
        // The label's buddy is the value box, so the label's mnemonic moves the focus there; every
        // unit label shows the same text, Txt(299).
        FormKit::ShowAsValue(box);
        box->setFrame(false);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        Make<QLabel>(this, QString::fromLatin1(v.unit), 5700, v.top + 15, 195, 255)->setText(Txt(299));
    }

    tstProgState = Make<QLineEdit>(this, QStringLiteral("tstProgState"), 2880, 2040, 3015, 375);
    tstProgState->setText(Txt(823));
    tstProgState->setReadOnly(true);
    // The accessible name copies the starting caption, so it keeps that caption when the text is
    // replaced later.
    tstProgState->setAccessibleName(tstProgState->text());
    tstCardFormat = Make<QLineEdit>(this, QStringLiteral("tstCardFormat"), 2880, 2460, 3015, 375);
    tstCardFormat->setText(Txt(857));
    tstCardFormat->setReadOnly(true);
    tstCardFormat->setAccessibleName(tstCardFormat->text());
    Make<QPushButton>(this, QStringLiteral("cmdDnldBootLoader"), 2880, 2880, 1455, 375)->setText(Txt(858));
    Make<QPushButton>(this, QStringLiteral("cmdDnldFirmware"), 4440, 2880, 1455, 375)->setText(Txt(859));

    // Only the widgets that other code reaches directly are kept as members; the rest are found
    // again by object name.
    CmdUSBStore = Make<QPushButton>(this, QStringLiteral("CmdUSBStore"), 120, 2940, 1275, 375);
    CmdUSBStore->setText(Txt(1013));
    Make<QPushButton>(this, QStringLiteral("CmdStorePic"), 1455, 2940, 1275, 375)->setText(Txt(860));
    Make<QPushButton>(this, QStringLiteral("CmdDelSet"), 120, 3360, 1275, 375)->setText(Txt(861));
    Make<QPushButton>(this, QStringLiteral("CmdCommision"), 1455, 3360, 1275, 375)->setText(Txt(862));
    // Two lines high: "Show Print Window" and "Hide Debug" wrap.
    CmdDebug = Make<WrapButton>(this, QStringLiteral("CmdDebug"), 120, 3780, 1275, 435);
    CmdDebug->setText(Txt(195));
    CmdShowPrint = Make<WrapButton>(this, QStringLiteral("CmdShowPrint"), 1455, 3780, 1275, 435);
    CmdShowPrint->setText(Txt(197));

    auto *serialLabel = Make<QLabel>(this, QStringLiteral("LblDbgInfo"), 120, 4230, 1500, 255);
    serialLabel->setText(Txt(180));
    auto *serial = Make<QLineEdit>(this, QStringLiteral("TxtSerialEntry"), 120, 4500, 2610, 495);
    serialLabel->setBuddy(serial);
    // The entry starts at "31000000", and setMaxLength cuts any longer text to eight characters,
    // including text set later.
    serial->setText(QStringLiteral("31000000"));
    serial->setMaxLength(8);
    QFont big = serial->font();
    big.setBold(true);
    big.setPointSize(14);
    serial->setFont(big);
    auto *commandLine = Make<QLineEdit>(this, QStringLiteral("CmdCommandLine"), 120, 5160, 5775, 375);
    commandLine->setText(QStringLiteral("C:40"));
    commandLine->setAccessibleName(Txt(303));

    auto *debugLabel = Make<QLabel>(this, QStringLiteral("LblDebugWindow"), 6120, 240, 2000, 255);
    debugLabel->setText(Txt(179));
    // The debug window is created only as the label's buddy, so it can be reached only by its
    // name, "TxtDEBUG".
    debugLabel->setBuddy(Make<QPlainTextEdit>(this, QStringLiteral("TxtDEBUG"), 6120, 510, 4455, 2070));

    auto *bootLabel = Make<QLabel>(this, QStringLiteral("LblBootFiles"), 6120, 2610, 4455, 255);
    bootLabel->setText(Txt(300));
    fllstusbboot = Make<QListWidget>(this, QStringLiteral("fllstusbboot"), 6120, 2880, 4455, 1695);
    fllstusbboot->setToolTip(Txt(863));
    bootLabel->setBuddy(fllstusbboot);
    fllstusbboot->setAccessibleName(bootLabel->text());
    cmdSelusbboot = Make<QPushButton>(this, QStringLiteral("cmdSelusbboot"), 6120, 4680, 1455, 375);
    cmdSelusbboot->setText(Txt(864));
    // While a boot loader waits: what it wants, beside the button.
    LblBootWait = Make<QLabel>(this, QStringLiteral("LblBootWait"), 7680, 4620, 2895, 615);
    LblBootWait->setWordWrap(true);
    LblBootWait->setText(Txt(294));
    // The label stays hidden until the session reports that a boot loader wants a file.
    LblBootWait->hide();

    // m_core is still null here, so only the widget colours are reset, not the indicators.
    ResetTestColours();
    RefreshBootFiles();

    // Clicking an item turns the select button green at once, before anything is sent.
    connect(fllstusbboot, &QListWidget::itemClicked, this, [this] { FormKit::SetBackColor(cmdSelusbboot, Green); });
    connect(cmdSelusbboot, &QPushButton::clicked, this, &TestTab::SelectBootFileClick);
    // A boot loader waiting for its code: show the boot files of the program folder.
    connect(&m_session, &UnitSession::BootFileWanted, this, [this] {
        RefreshBootFiles();
        ShowBootChoiceColour();
        LblBootWait->show();
    });
    // Connecting straight to the label ties the connection to the label's lifetime.
    connect(&m_session, &UnitSession::BootFileWaitEnded, LblBootWait, &QWidget::hide);
}

TestTab::~TestTab() = default;

void TestTab::RefreshBootFiles()
{
    // The current item's text is saved because clear() deletes every item; the same name is chosen
    // again after the reload if it is still there.
    const QString current = fllstusbboot->currentItem() ? fllstusbboot->currentItem()->text() : QString();
    fllstusbboot->clear();
    const QString folder = m_session.programFolder();
    // With no program folder the list stays empty; QDir with an empty path would read the working
    // directory instead.
    if (folder.isEmpty())
        return;
    fllstusbboot->addItems(QDir(folder).entryList({QStringLiteral("usb_boot_*.bin")}, QDir::Files, QDir::Name));
    const auto kept = fllstusbboot->findItems(current, Qt::MatchExactly);
    // If the earlier file has gone, there is no current item and ShowBootChoiceColour shows red.
    if (!current.isEmpty() && !kept.isEmpty())
        fllstusbboot->setCurrentItem(kept.first());
}

void TestTab::ShowBootChoiceColour()
{
    // A current item alone is not enough: it must also be selected, because an item can stay
    // current after it is deselected.
    const bool chosen = fllstusbboot->currentItem() && fllstusbboot->currentItem()->isSelected();
    FormKit::SetBackColor(cmdSelusbboot, chosen ? Green : Red);
}

void TestTab::SelectBootFileClick()
{
    QListWidgetItem *item = fllstusbboot->currentItem();
    // Without a selected item the button turns red and nothing is passed to the session.
    if (!item || !item->isSelected()) {
        FormKit::SetBackColor(cmdSelusbboot, Red);
        return;
    }
    FormKit::SetBackColor(cmdSelusbboot, Green);
    // The name is recorded only while the session awaits a boot file; the choice is passed on in
    // either case.
    if (m_session.BootFileAwaited())
        BootFileSent = item->text();
    m_session.ChooseBootFile(item->text());
}

void TestTab::ResetTestColours()
{
    // After Attach the core's indicators are reset to Busy as well; the widget loops below run
    // whether or not the tab is attached.
    if (m_core) {
        FactoryTests &t = m_core->tests;
        for (TestIndicator *indicator : t.TestButtons() + QList<TestIndicator *>{&t.CmdTstALL, &t.LEDGreen, &t.LEDRed,
                                                                                 &t.TrigDoor, &t.TrigDriver, &t.TrigMeter})
            indicator->SetColour(TestColours::Busy());
    }
    // A name with no matching child is skipped.
    for (const QString &name : TestButtonNames())
        if (auto *button = findChild<QPushButton *>(name))
            FormKit::SetBackColor(button, Neutral);
    // Lamps and trigger boxes are found as plain QWidget because the lamps are labels and the
    // trigger boxes are line edits.
    for (const char *name : {"LEDGreen", "LEDRed", "TrigDoor", "TrigDriver", "TrigMeter"})
        if (auto *w = findChild<QWidget *>(QString::fromLatin1(name)))
            FormKit::SetBackColor(w, Neutral);
}
