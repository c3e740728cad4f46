// The status line under the tabs: what the operator must know, without
// the debug window.
#include "app/MainWindow.h"
#include "app/StatusLine.h"
#include "config/ui/ConfigTab.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimUnit.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/UnitTab.h"
#include "resources/StringTable.h"
#include "factory/ui/TestTab.h"
#include "tests/app/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

QLabel *Part(MainWindow &w, const char *name)
{
    return w.statusLine->findChild<QLabel *>(QString::fromLatin1(name));
}

// A command beginning with prefix reached the unit.
bool Sent(const ShellFixture &f, const char *prefix)
{
    for (const QString &command : f.Commands())
        if (command.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

void ClickFirstRow(MainWindow &w)
{
    QTreeWidget *list = w.unitTab->ListView1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
}

}

class TestAppStatusLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placedUnderTheTabs();
    void busy();
    void noUnit();
    void unitArrivesLater();
    void bootLoaderWaits();
    void pictureNotFetched();
    void directoryNotRead();
    void directoryCutShort_data();
    void directoryCutShort();
    void liveOnQv3();
    void messagesLeaveWithTheirPage();
    void bootInstructionStays();
    void offIsNotACableFault();
    void closedRowsSayWhy();
    void deviceThatIsNoUnit();
    void configurationConfirmed_data();
    void configurationConfirmed();
    void clockSyncSaid_data();
    void clockSyncSaid();
    void silentUnitSaysWhatIsAwaited();
};

void TestAppStatusLine::placedUnderTheTabs()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    for (double width : {11040.0, 14000.0}) {
        w.ResizeTwips(width, 9000);
        QTRY_VERIFY(qAbs(w.OuterTwips().width - width) <= 15);
        const QRect line = w.statusLine->geometry();
        QVERIFY(w.statusLine->isVisible());
        QCOMPARE(line.bottom(), w.rect().bottom());
        QCOMPARE(line.width(), w.width());
        QVERIFY2(!line.intersects(w.TabStrip1->geometry()), qPrintable(QString::number(width)));
        QVERIFY(line.height() >= 2 * w.statusLine->fontMetrics().lineSpacing());
    }
}

// Whoever runs a longer exchange with the unit tells the line; it says so
// beside the last message and stops saying it when told.
void TestAppStatusLine::busy()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.statusLine->ShowMessage(QStringLiteral("12 pictures saved."));
    QLabel *busy = Part(w, "LblBusy");
    QLabel *message = Part(w, "LblStatus");
    QVERIFY(busy && message);
    QVERIFY(!busy->isVisible());

    w.statusLine->SetBusy(true, QStringLiteral("reading the picture directory"));
    QVERIFY(w.statusLine->Busy());
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->text(), QStringLiteral("Unit busy: reading the picture directory"));
    QCOMPARE(w.statusLine->BusyText(), busy->text());
    QCOMPARE(message->text(), QStringLiteral("12 pictures saved."));
    QVERIFY(!busy->geometry().intersects(message->geometry()));
    QVERIFY(w.statusLine->rect().contains(busy->geometry()));
    QVERIFY(w.statusLine->rect().contains(message->geometry()));
    QVERIFY(busy->fontMetrics().horizontalAdvance(busy->text()) <= busy->contentsRect().width());

    w.statusLine->SetBusy(false, QString());
    QVERIFY(!w.statusLine->Busy());
    QVERIFY(!busy->isVisible());
    QVERIFY(w.statusLine->BusyText().isEmpty());
    QCOMPARE(message->geometry().left(), w.statusLine->rect().adjusted(4, 0, 0, 0).left());
}

void TestAppStatusLine::noUnit()
{
    ShellFixture f(SimModel::ZK4500s);
    f.Unplugged();
    QVERIFY(f.Start());
    QVERIFY2(f.w->statusLine->Message().startsWith(Txt(292)), qPrintable(f.w->statusLine->Message()));
    // The debug window keeps it too.
    QVERIFY(f.w->debug().text().contains(Txt(292)));
}

void TestAppStatusLine::unitArrivesLater()
{
    ShellFixture f(SimModel::ZK4500s);
    f.Unplugged();
    QVERIFY(f.Start());
    QVERIFY(!f.w->statusLine->Message().isEmpty());
    f.bus().PlugIn();
    QTRY_VERIFY(f.w->statusLine->Message().isEmpty());
    f.bus().Unplug();
    QTRY_COMPARE(f.w->statusLine->Message(), Txt(292));
}

void TestAppStatusLine::bootLoaderWaits()
{
    ShellFixture f(SimModel::ZK4500sBoot);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    QCOMPARE(w.CurrentTab, 7);
    QCOMPARE(w.statusLine->Message(), Txt(293));
    // Beside the boot files, the same wish in short.
    QVERIFY(w.testTab->LblBootWait->isVisible());
    QCOMPARE(w.testTab->LblBootWait->text(), Txt(294));
    QVERIFY(!w.testTab->LblBootWait->geometry().intersects(w.testTab->fllstusbboot->geometry()));
    QVERIFY(!w.testTab->LblBootWait->geometry().intersects(w.testTab->cmdSelusbboot->geometry()));
}

void TestAppStatusLine::pictureNotFetched()
{
    ShellFixture f(SimModel::ZK4500s, {QStringLiteral("--sim-fault"), QStringLiteral("garbage,C:54")});
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(1);
    QVERIFY(w.unitTab->ListView1->topLevelItemCount() > 0);
    ClickFirstRow(w);
    QTRY_VERIFY2(w.statusLine->Message().contains(QStringLiteral("not saved")), qPrintable(w.statusLine->Message()));
    QVERIFY(w.debug().text().contains(w.statusLine->Message()));
}

void TestAppStatusLine::directoryNotRead()
{
    ShellFixture f(SimModel::QV3, {QStringLiteral("--sim-fault"), QStringLiteral("garbage,C:55")});
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(1);
    QTRY_VERIFY(!w.statusLine->Message().isEmpty());
    QVERIFY2(w.debug().text().contains(w.statusLine->Message()), qPrintable(w.statusLine->Message()));
}

// A directory that does not come whole says how far it came; the next
// whole read takes the message back.
void TestAppStatusLine::directoryCutShort_data()
{
    QTest::addColumn<SimModel>("model");
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("told");
    QTest::newRow("qv3 page never comes") << SimModel::QV3
        << QStringList{"--sim-pictures", "70", "--sim-fault", "no-reply,C:5501,1"} << 56 << "56 pictures read";
    QTest::newRow("zk page never comes") << SimModel::ZK4500s
        << QStringList{"--sim-pictures", "600", "--sim-fault", "no-reply,C:5501,1"} << 500 << "500 pictures read";
    QTest::newRow("qv3 four bad pages") << SimModel::QV3
        << QStringList{"--sim-pictures", "70", "--sim-corrupt-pages", "4"} << 0 << "corrupt page 4 times";
    QTest::newRow("zk four bad pages") << SimModel::ZK4500s
        << QStringList{"--sim-pictures", "600", "--sim-corrupt-pages", "4"} << 0 << "corrupt page 4 times";
    QTest::newRow("qv3 no page at all") << SimModel::QV3
        << QStringList{"--sim-pictures", "70", "--sim-fault", "no-reply,C:5500,1"} << 0 << "sent no page";
    // Whole first pages, then a corrupt one on every try: the rows of the
    // last try stay listed, and the line says they cannot be chosen.
    QTest::newRow("qv3 bad pages after a whole one") << SimModel::QV3
        << QStringList{"--sim-pictures", "70", "--sim-corrupt-pages", "4", "--sim-corrupt-from", "1"} << 56
        << "corrupt page 4 times. The 56 pictures listed cannot be chosen";
    QTest::newRow("zk bad pages after a whole one") << SimModel::ZK4500s
        << QStringList{"--sim-pictures", "600", "--sim-corrupt-pages", "4", "--sim-corrupt-from", "1"} << 500
        << "corrupt page 4 times. The 500 pictures listed cannot be chosen";
}

void TestAppStatusLine::directoryCutShort()
{
    QFETCH(SimModel, model);
    QFETCH(QStringList, sim);
    QFETCH(int, rows);
    QFETCH(QString, told);
    // Found later, the unit's pictures are read only when the tab is chosen.
    ShellFixture f(model, sim);
    f.Unplugged();
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.session().setCommandTimeoutMs(300);
    w.unitTab->directory().PageWaitMs = 300;
    f.bus().PlugIn();
    QTRY_VERIFY(w.session().connected());
    w.TabClick(1);
    QTRY_VERIFY2(w.statusLine->Message().contains(told), qPrintable(w.statusLine->Message()));
    QCOMPARE(w.unitTab->ListView1->topLevelItemCount(), rows);
    QCOMPARE(w.unitTab->TxtFileNumFiles->text(), QString::number(rows));

    // The faults are spent: the next read is whole and the line is clear.
    w.TabClick(3);
    w.TabClick(1);
    QTRY_COMPARE(w.unitTab->ListView1->topLevelItemCount(), model == SimModel::QV3 ? 70 : 600);
    QVERIFY2(w.statusLine->Message().isEmpty(), qPrintable(w.statusLine->Message()));
}

// Outside test mode the Live Images tab has no status label of its own:
// the line tells why Live shows nothing.
void TestAppStatusLine::liveOnQv3()
{
    ShellFixture f(SimModel::QV3);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(4);
    QVERIFY(!w.liveTab->TxtInfo1->isVisible());
    // Live cannot be pressed, and the line says why in the operator's words.
    QVERIFY(!w.liveTab->CmdGetPic->isEnabled());
    QTRY_COMPARE(w.statusLine->Message(), QStringLiteral("The QV3 does not send live pictures."));
}

// A picture that could not be fetched on the Unit tab is no news on the
// Test tab; the lost connection is news everywhere.
void TestAppStatusLine::messagesLeaveWithTheirPage()
{
    ShellFixture f(SimModel::ZK4500s, {QStringLiteral("--sim-fault"), QStringLiteral("garbage,C:54")});
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(1);
    ClickFirstRow(w);
    QTRY_VERIFY2(w.statusLine->Message().contains(QStringLiteral("not saved")), qPrintable(w.statusLine->Message()));
    QTRY_VERIFY(!w.session().Busy());
    w.TabClick(7);
    QCOMPARE(w.statusLine->Message(), QString());

    f.bus().Unplug();
    QTRY_COMPARE(w.statusLine->Message(), Txt(292));
    w.TabClick(3);
    w.TabClick(2);
    QCOMPARE(w.statusLine->Message(), Txt(292));
}

void TestAppStatusLine::bootInstructionStays()
{
    ShellFixture f(SimModel::ZK4500sBoot);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    QCOMPARE(w.statusLine->Message(), Txt(293));
    // Other pages and what they would say do not take its place.
    for (int tab : {1, 3, 2, 7}) {
        w.TabClick(tab);
        QTRY_VERIFY(!w.session().Busy());
        QCOMPARE(w.statusLine->Message(), Txt(293));
    }
    w.statusLine->ShowMessage(QStringLiteral("Picture directory not read"));
    QCOMPARE(w.statusLine->Message(), Txt(293));
}

void TestAppStatusLine::offIsNotACableFault()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    QTRY_VERIFY(!f.w->session().Busy());
    QTest::mouseClick(f.w->CmdOFF, Qt::LeftButton);
    QTRY_COMPARE(f.w->TxtUSB->text(), QStringLiteral("USB OFF"));
    QCOMPARE(f.w->statusLine->Message(), Txt(530));
    QVERIFY(!f.w->statusLine->Message().contains(QStringLiteral("cable")));
    // Plugged in again and pulled out: that one is a removal.
    f.bus().PlugIn();
    QTRY_VERIFY(f.w->session().connected());
    f.bus().Unplug();
    QTRY_COMPARE(f.w->statusLine->Message(), Txt(292));
}

// Rows a read gave up on stay listed but closed: a click, their tooltip and
// Copy Sel. all say why, and nothing is fetched.
void TestAppStatusLine::closedRowsSayWhy()
{
    ShellFixture f(SimModel::QV3, {"--sim-pictures", "70", "--sim-corrupt-pages", "4", "--sim-corrupt-from", "1",
                                   "--sim-latency", "5"});
    // Found later, the unit's pictures are read only when the tab is chosen.
    f.Unplugged();
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    f.bus().PlugIn();
    QTRY_VERIFY(w.session().connected());
    w.TabClick(1);
    QTRY_VERIFY(!w.session().Busy());
    const QString why = w.unitTab->list().ClosedReason();
    QCOMPARE(why, Txt(610).arg(4).arg(56));
    QCOMPARE(w.statusLine->Message(), why);
    QCOMPARE(w.unitTab->TxtFileNumFiles->text(), QStringLiteral("56"));
    QTreeWidget *list = w.unitTab->ListView1;
    QCOMPARE(list->topLevelItem(0)->toolTip(0), why);
    QCOMPARE(list->topLevelItem(55)->toolTip(3), why);

    w.statusLine->ShowMessage(QString());
    f.unit().ClearReceived();
    ClickFirstRow(w);
    QTRY_COMPARE(w.statusLine->Message(), why);
    QTest::mouseClick(w.unitTab->findChild<QPushButton *>("CmdFileSelAll"), Qt::LeftButton);
    QTest::mouseClick(w.unitTab->CmdCopy, Qt::LeftButton);
    QTRY_VERIFY(!w.session().Busy());
    QCOMPARE(w.statusLine->Message(), why);
    for (const QString &command : f.Commands())
        QVERIFY2(!command.startsWith("C:54"), qPrintable(command));

    // The next read is whole: the rows open again, without the reason.
    w.TabClick(3);
    w.TabClick(1);
    QTRY_COMPARE(list->topLevelItemCount(), 70);
    QTRY_VERIFY(!w.session().Busy());
    QVERIFY(w.unitTab->list().ClosedReason().isEmpty());
    QCOMPARE(list->topLevelItem(0)->toolTip(0), QString());
    list->scrollToTop();
    ClickFirstRow(w);
    QTRY_COMPARE(w.unitTab->display().TxtCopyName, w.unitTab->list().Entry(0).FileNumber);
}

// A device whose endpoints match no unit (a command pipe but no reply pipe
// of one) is named at once; nothing is sent to it, so nothing waits for
// replies that never come.
void TestAppStatusLine::deviceThatIsNoUnit()
{
    ShellFixture f(SimModel::QV3, {"--sim-endpoints", "01,83"});
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    QCOMPARE(w.session().mode(), UnitMode::None);
    QCOMPARE(w.statusLine->Message(), Txt(612));
    QElapsedTimer clock;
    clock.start();
    for (int tab : {1, 3, 5, 6, 7, 1})
        w.TabClick(tab);
    QTRY_VERIFY(!w.session().Busy());
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f.Commands(), QStringList());
    // It stays over tab changes; it leaves with the device.
    QCOMPARE(w.statusLine->Message(), Txt(612));
    f.bus().Unplug();
    QTRY_COMPARE(w.statusLine->Message(), Txt(292));
}

// A configuration the unit acknowledged is said; one it refused is not
// called written.
void TestAppStatusLine::configurationConfirmed_data()
{
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("acknowledged") << QStringList{"--sim-latency", "5"} << true;
    QTest::newRow("taxi number refused") << QStringList{"--sim-latency", "5", "--sim-fault", "refuse,C:36"} << false;
}

void TestAppStatusLine::configurationConfirmed()
{
    QFETCH(QStringList, sim);
    QFETCH(bool, confirmed);
    ShellFixture f(SimModel::ZK4500s, sim);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(5);
    QTRY_VERIFY(!w.session().Busy());
    w.configTab->txtTaxiNumber->selectAll();
    QTest::keyClicks(w.configTab->txtTaxiNumber, QStringLiteral("TX-77"));
    w.configTab->UpdateCfgIndicator();
    f.prompt.messages.clear();
    QTest::mouseClick(w.configTab->CmdWriteUnit, Qt::LeftButton);
    QTRY_VERIFY(!w.session().Busy());
    QVERIFY(Sent(f, "C:36TX-77"));
    if (confirmed) {
        QCOMPARE(w.statusLine->Message(), Txt(613));
        QVERIFY(f.prompt.messages.isEmpty());
    } else {
        QVERIFY(w.statusLine->Message() != Txt(613));
        QCOMPARE(f.prompt.messages.size(), 1);
    }
}

// Whether the unit took the workstation's time is said, with the unit's
// answer when it refused.
void TestAppStatusLine::clockSyncSaid_data()
{
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<bool>("taken");
    QTest::newRow("taken") << QStringList{"--sim-latency", "5"} << true;
    QTest::newRow("refused") << QStringList{"--sim-latency", "5", "--sim-fault", "refuse,C:24"} << false;
}

void TestAppStatusLine::clockSyncSaid()
{
    QFETCH(QStringList, sim);
    QFETCH(bool, taken);
    ShellFixture f(SimModel::ZK4500s, sim);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(5);
    QTRY_VERIFY(!w.session().Busy());
    QTest::mouseClick(w.configTab->CmdRTCUpdate, Qt::LeftButton);
    QTRY_VERIFY(!w.session().Busy());
    QVERIFY(Sent(f, "C:24"));
    if (taken) {
        QTRY_COMPARE(w.statusLine->Message(), Txt(413));
    } else {
        const QString refused = Txt(414).left(Txt(414).indexOf(QLatin1String("%1")));
        QTRY_VERIFY2(w.statusLine->Message().startsWith(refused), qPrintable(w.statusLine->Message()));
        QVERIFY(w.statusLine->Message().size() > refused.size());
    }
}

// A list click on a unit that does not answer: while the fetch waits, the
// busy part says what the program waits for and how long it may take, the
// seconds counting up; the words go once the wait has ended.
void TestAppStatusLine::silentUnitSaysWhatIsAwaited()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.TabClick(1);
    QVERIFY(w.unitTab->ListView1->topLevelItemCount() > 0);
    QTRY_VERIFY(!w.session().Busy());
    w.session().setCommandTimeoutMs(4000);
    SimFault silent;
    silent.kind = SimFault::NoReply;
    silent.prefix = "C:54";
    f.unit().AddFault(silent);
    QStringList seen;
    QObject::connect(w.session().findChild<QTimer *>(), &QTimer::timeout, [&] {
        if (seen.isEmpty() || seen.last() != w.statusLine->BusyText())
            seen << w.statusLine->BusyText();
    });
    ClickFirstRow(w);
    QTRY_VERIFY_WITH_TIMEOUT(!w.session().Busy(), 15000);
    const QString awaited = Txt(700).arg(Txt(432));
    QVERIFY2(seen.contains(Txt(291).arg(awaited.arg(1).arg(4))), qPrintable(seen.join('|')));
    QVERIFY2(seen.contains(Txt(291).arg(awaited.arg(2).arg(4))), qPrintable(seen.join('|')));
    QVERIFY(w.statusLine->BusyText().isEmpty());
    QTRY_VERIFY2(w.statusLine->Message().contains(Txt(703)), qPrintable(w.statusLine->Message()));
}

QTEST_MAIN(TestAppStatusLine)
#include "tst_app_statusline.moc"
