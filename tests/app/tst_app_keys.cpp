// The window's keys and questions: a tab change never leaves Space on OFF,
// every question's Enter is its safe answer, and controls that cannot work
// are disabled.
#include "app/MainWindow.h"
#include "factory/FactoryTests.h"
#include "factory/TestTabCore.h"
#include "factory/ui/TestTab.h"
#include "app/MessageBoxPrompt.h"
#include "config/UnitHousekeeping.h"
#include "config/ui/ConfigTab.h"
#include "device/UnitSession.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "factory/ui/TestTab.h"
#include "info/ui/InfoTab.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/UnitTab.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/SimHarness.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

void ClickTab(MainWindow &w, int n)
{
    QTabBar *bar = w.TabStrip1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n - 1).center());
}

void WaitIdle(MainWindow &w)
{
    QTRY_VERIFY(!w.session().Busy());
    QTest::qWait(20);
    QTRY_VERIFY(!w.session().Busy());
}

QWidget *Control(MainWindow &w, const char *name)
{
    for (QWidget *c : w.findChildren<QWidget *>(QString::fromLatin1(name)))
        if (c->window() == &w)
            return c;
    return nullptr;
}

const char *const UnitButtons[] = {"CmdOFF", "CmdCopy", "CmdGetPic", "CmdReadUnit", "CmdFormat", "CmdLoadSel",
                                   "CmdTstADC", "CmdTstALL", "CmdCommision", "CmdCommandLine"};
// Work without a unit: the Disk tab, the configuration files, the windows.
const char *const FreeButtons[] = {"CmdBrCopy", "CmdWriteToFile", "CmdImportConfig", "CmdDebug", "CmdShowPrint",
                                   "CmdFileSelAll"};

}

class TestAppKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void spaceAfterTabChange_data();
    void spaceAfterTabChange();
    void focusPushedOntoOff();
    void questionDefaults_data();
    void questionDefaults();
    void eraseQuestionCounts();
    void enabledByState_data();
    void enabledByState();
    void unitArrivingEnables();
    void testAllHoldsTheTab();
    void clockComparedWhenRead();
};

void TestAppKeys::init()
{
    OpenSettings()->clear();
}

void TestAppKeys::spaceAfterTabChange_data()
{
    QTest::addColumn<SimModel>("model");
    QTest::addColumn<int>("tab");
    // The Live Images tab gives its Live button the focus, so that Space
    // starts live pictures: only where the unit can send them.
    QTest::addColumn<bool>("liveButton");
    for (int tab = 1; tab <= 7; ++tab)
        QTest::addRow("ZK4500s tab %d", tab) << SimModel::ZK4500s << tab << (tab == 4);
    for (int tab = 1; tab <= 7; ++tab)
        QTest::addRow("QV3 tab %d", tab) << SimModel::QV3 << tab << false;
}

void TestAppKeys::spaceAfterTabChange()
{
    QFETCH(SimModel, model);
    QFETCH(int, tab);
    QFETCH(bool, liveButton);
    ShellFixture f(model);
    QVERIFY(f.Start());
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    WaitIdle(*f.w);
    // The operator's way there: a button on another page clicked with the
    // mouse (STOP on the Unit tab, or on the Information tab coming back),
    // then the tab clicked with the mouse.
    if (tab == 1) {
        ClickTab(*f.w, 3);
        WaitIdle(*f.w);
    } else {
        QTest::mouseClick(f.w->unitTab->CmdGetPicStop, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.w->unitTab->CmdGetPicStop);
    }
    ClickTab(*f.w, tab);
    QCOMPARE(f.w->CurrentTab, tab);
    WaitIdle(*f.w);

    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus != f.w->CmdOFF);
    QCOMPARE(focus, liveButton ? static_cast<QWidget *>(f.w->liveTab->CmdGetPic)
                               : static_cast<QWidget *>(f.w->TabStrip1->tabBar()));
    // The ring is drawn: the window counts the focus as moved by keys.
    QVERIFY(f.w->testAttribute(Qt::WA_KeyboardFocusChange));
    if (liveButton)
        return;

    const QStringList before = f.Commands();
    QTest::keyClick(focus, Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QTest::qWait(50);
    WaitIdle(*f.w);
    QCOMPARE(f.Commands(), before);
    QCOMPARE(f.w->CurrentTab, tab);
    QVERIFY(f.w->session().mode() != UnitMode::None);
}

void TestAppKeys::focusPushedOntoOff()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    WaitIdle(*f.w);
    ClickTab(*f.w, 7);
    WaitIdle(*f.w);
    // A control that loses the focus by being disabled passes it on along
    // the tab order; the control before OFF would hand it to OFF: it goes
    // to the tab strip instead.
    QWidget *last = f.w->CmdOFF->previousInFocusChain();
    while (last != f.w->CmdOFF && !(last->isVisible() && last->isEnabled() && (last->focusPolicy() & Qt::TabFocus)))
        last = last->previousInFocusChain();
    QVERIFY(last != f.w->CmdOFF);
    if (last == f.w->TabStrip1->tabBar())
        QSKIP("nothing on the Test tab comes before OFF");
    last->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), last);
    last->setEnabled(false);
    QVERIFY(QApplication::focusWidget() != f.w->CmdOFF);
    QCOMPARE(QApplication::focusWidget(), f.w->TabStrip1->tabBar());
    last->setEnabled(true);
    // Tab and a click still reach OFF.
    f.w->CmdOFF->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), f.w->CmdOFF);
}

void TestAppKeys::questionDefaults_data()
{
    QTest::addColumn<bool>("okCancel");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("enterMeansYes");
    QTest::newRow("erase all pictures")
        << false << UnitHousekeeping::EraseQuestion() + "\n\n" + Txt(520).arg(300).arg(12).arg(87) << false;
    QTest::newRow("erase, count unknown") << false << UnitHousekeeping::EraseQuestion() << false;
    QTest::newRow("commission a unit in service") << false << Txt(333).arg("holds 300 pictures") << false;
    QTest::newRow("program from the card") << false << Txt(330) << false;
    QTest::newRow("send edited configuration") << false << Txt(209) << false;
    QTest::newRow("overwrite configuration file") << true << QStringLiteral("File Already exists Overwrite Original file?")
                                                   << false;
    QTest::newRow("question not listed") << false << QStringLiteral("Anything new?") << false;
    QTest::newRow("green LED on") << false << Txt(199) << true;
    QTest::newRow("red LED on") << false << Txt(200) << true;
    QTest::newRow("close after programming") << false << Txt(329) << true;
}

void TestAppKeys::questionDefaults()
{
    QFETCH(bool, okCancel);
    QFETCH(QString, question);
    QFETCH(bool, enterMeansYes);
    QCOMPARE(MessageBoxPrompt::EnterMeansYes(question), enterMeansYes);

    QWidget parent;
    MessageBoxPrompt prompt;
    prompt.setParentWidget(&parent);
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    QString shownText;
    // The box as the operator sees it: its default button, then Enter.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        shownDefault = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    const bool answer = okCancel ? prompt.OkCancel(question) : prompt.YesNo(question);
    QCOMPARE(shownText, question);
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    QCOMPARE(shownDefault, enterMeansYes ? yes : no);
    QCOMPARE(answer, enterMeansYes);

    // Escape is always no.
    QTimer::singleShot(0, this, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!(okCancel ? prompt.OkCancel(question) : prompt.YesNo(question)));
}

void TestAppKeys::eraseQuestionCounts()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    WaitIdle(*f.w);
    auto &pictures = f.unit().Module<SimPictures>()->pictures;
    const int total = static_cast<int>(pictures.size());
    QVERIFY(total >= 3);
    int prot = 0;
    for (const SimPictures::Picture &p : pictures)
        prot += (p.trigger == 2);
    QCOMPARE(f.w->unitTab->TxtFileNumFiles->text(), QString::number(total));

    // Two pictures saved on disk first.
    f.w->unitTab->list().SetSelected(0, true);
    f.w->unitTab->list().SetSelected(1, true);
    QTest::mouseClick(f.w->unitTab->CmdCopy, Qt::LeftButton);
    WaitIdle(*f.w);
    QCOMPARE(f.w->unitTab->download().SavedCount, 2);

    ClickTab(*f.w, 5);
    WaitIdle(*f.w);
    f.prompt.messages.clear();
    f.prompt.answers = {false};
    QTest::mouseClick(f.w->configTab->CmdFormat, Qt::LeftButton);
    WaitIdle(*f.w);
    QCOMPARE(f.prompt.messages.size(), 1);
    QCOMPARE(f.prompt.messages.first(),
             UnitHousekeeping::EraseQuestion() + "\n\n" + Txt(520).arg(total).arg(prot).arg(total - 2));
    // Declined: nothing erased.
    QCOMPARE(f.CommandCount(QStringLiteral("C:59")), 0);
}

void TestAppKeys::enabledByState_data()
{
    QTest::addColumn<SimModel>("model");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<bool>("unitButtons");
    QTest::addColumn<bool>("live");
    QTest::newRow("no unit") << SimModel::ZK4500s << false << false << false;
    QTest::newRow("ZK4500s") << SimModel::ZK4500s << true << true << true;
    QTest::newRow("QV3") << SimModel::QV3 << true << true << false;
}

void TestAppKeys::enabledByState()
{
    QFETCH(SimModel, model);
    QFETCH(bool, plugged);
    QFETCH(bool, unitButtons);
    QFETCH(bool, live);
    ShellFixture f(model);
    if (!plugged)
        f.Unplugged();
    QVERIFY(f.Start());
    WaitIdle(*f.w);
    for (const char *name : UnitButtons) {
        QWidget *w = Control(*f.w, name);
        QVERIFY2(w, name);
        const bool expected = name == QByteArray("CmdGetPic") ? live : unitButtons;
        QVERIFY2(w->isEnabled() == expected, name);
    }
    for (const char *name : FreeButtons) {
        QWidget *w = Control(*f.w, name);
        QVERIFY2(w, name);
        QVERIFY2(w->isEnabled(), name);
    }
    if (model == SimModel::QV3) {
        QCOMPARE(f.w->liveTab->CmdGetPic->toolTip(), Txt(522));
        QCOMPARE(Txt(522), QStringLiteral("The QV3 does not send live pictures."));
    }
}

void TestAppKeys::unitArrivingEnables()
{
    ShellFixture f(SimModel::ZK4500s);
    f.Unplugged();
    QVERIFY(f.Start());
    WaitIdle(*f.w);
    QVERIFY(!f.w->CmdOFF->isEnabled());
    QVERIFY(!f.w->unitTab->CmdCopy->isEnabled());
    f.bus().PlugIn();
    QTRY_VERIFY(f.w->session().mode() == UnitMode::Zk4500s);
    QTRY_VERIFY(f.w->CmdOFF->isEnabled());
    QVERIFY(f.w->unitTab->CmdCopy->isEnabled());
    QVERIFY(f.w->liveTab->CmdGetPic->isEnabled());
    f.bus().Unplug();
    QTRY_VERIFY(!f.w->CmdOFF->isEnabled());
    QVERIFY(!f.w->liveTab->CmdGetPic->isEnabled());
    QVERIFY(!Control(*f.w, "CmdTstALL")->isEnabled());
}

void TestAppKeys::testAllHoldsTheTab()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    WaitIdle(*f.w);
    ClickTab(*f.w, 7);
    WaitIdle(*f.w);
    f.prompt.defaultAnswer = true;
    QStringList enabledDuringRun;
    int runs = 0;
    // Asked when the run has begun (the tab holds its controls from then on).
    connect(&f.w->testTab->core()->tests, &FactoryTests::BusyChanged, this, [&](bool busy) {
        if (!busy)
            return;
        ++runs;
        for (const char *name : {"CmdTstADC", "CmdCommision", "cmdSelusbboot", "CmdCommandLine"})
            if (Control(*f.w, name)->isEnabled())
                enabledDuringRun << QString::fromLatin1(name);
        // Test ALL's own button is its STOP while it runs.
        auto *all = qobject_cast<QPushButton *>(Control(*f.w, "CmdTstALL"));
        if (!all->isEnabled() || all->text() != Txt(707))
            enabledDuringRun << QStringLiteral("CmdTstALL is no STOP");
    });
    QTest::mouseClick(qobject_cast<QPushButton *>(Control(*f.w, "CmdTstALL")), Qt::LeftButton);
    WaitIdle(*f.w);
    QCOMPARE(runs, 1);
    QCOMPARE(enabledDuringRun, QStringList());
    // The windows stay reachable, and everything comes back afterwards.
    QVERIFY(Control(*f.w, "CmdDebug")->isEnabled());
    for (const char *name : {"CmdTstADC", "CmdTstALL", "CmdCommision", "cmdSelusbboot", "CmdCommandLine"})
        QVERIFY2(Control(*f.w, name)->isEnabled(), name);
}

void TestAppKeys::clockComparedWhenRead()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    WaitIdle(*f.w);
    // The box is filled an hour after the unit was asked (as if the other
    // commands of the readout had taken that long): the unit, whose clock
    // is right, is not an hour behind.
    f.w->infoTab->Clock = [] { return QDateTime::currentDateTime().addSecs(3600); };
    ClickTab(*f.w, 3);
    WaitIdle(*f.w);
    QLabel *drift = f.w->infoTab->LblClockDrift;
    QVERIFY(!f.w->infoTab->Box(QStringLiteral("TxtTimeDate"))->text().isEmpty());
    QVERIFY2(drift->text() == QStringLiteral("unit clock matches the workstation")
                 || drift->text() == QStringLiteral("unit is 1 s behind"),
             qPrintable(drift->text()));
    // A time put into the box by hand is compared with the time now.
    f.w->infoTab->Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); };
    f.w->infoTab->Box(QStringLiteral("TxtTimeDate"))->setText(QStringLiteral("05/03/24 09:04:57"));
    QCOMPARE(drift->text(), QStringLiteral("unit is 2 min 5 s behind"));
}

QTEST_MAIN(TestAppKeys)
#include "tst_app_keys.moc"
