#include "device/UnitSession.h"
#include "app/MainWindow.h"
#include "device/DeviceLink.h"
#include "device/sim/SimFirmware.h"
#include "device/sim/SimFirmwareCard.h"
#include "device/sim/SimUnit.h"
#include "firmware/FirmwareSums.h"
#include "firmware/ui/UpdateTab.h"
#include "info/ui/InfoTab.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "factory/TestTabCore.h"
#include "factory/ui/TestTab.h"
#include "tests/app/ShellFixture.h"
#include "tests/firmware/FirmwareFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The window on a simulated unit with firmware files in its folder, the
// Update tab chosen.
struct UpdateShell
{
    UpdateShell(SimModel model, const QStringList &sim = {})
        : f(model, sim)
    {
    }
    void Put(const QString &name, const QByteArray &bytes)
    {
        QVERIFY(FirmwareFixture::Write(f.folder() + "/" + name, bytes));
    }
    bool Open()
    {
        if (!f.Start())
            return false;
        f.w->session().setQv3PauseMs(0);
        tab()->update().flash().FirstReportTimeoutMs = 2000;
        tab()->update().flash().ProgressTimeoutMs = 2000;
        QTabBar *bar = f.w->TabStrip1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(5).center());
        return f.w->CurrentTab == 6 && tab()->isVisible();
    }
    UpdateTab *tab() const { return f.w->updateTab; }
    QLineEdit *box(const QString &name) const { return tab()->findChild<QLineEdit *>(name); }
    QString text(const QString &name) const { return box(name)->text(); }
    bool shown(const QString &name) const { return box(name)->isVisibleTo(tab()); }
    QStringList entries() const
    {
        QStringList list;
        for (int i = 0; i < tab()->LstFirmware->count(); ++i)
            list << tab()->LstFirmware->item(i)->text();
        return list;
    }
    void ClickEntry(const QString &name)
    {
        QListWidget *lst = tab()->LstFirmware;
        const auto items = lst->findItems(name, Qt::MatchExactly);
        QVERIFY(items.size() == 1);
        QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, lst->visualItemRect(items.first()).center());
    }
    QLineEdit *testState() const { return f.w->testTab->tstProgState; }

    ShellFixture f;
};

}

class TestFirmwareUiTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A ZK4500s is offered the ZK4500 files only, the last one listed is
    // selected, and the ZK4500 group shows the unit's values beside it.
    void zk4500ListAndGroup()
    {
        UpdateShell s(SimModel::ZK4500s);
        s.Put("ZK4500_1_5.bin", FirmwareFixture::Image(100, 1));
        s.Put("ZK4500_2_10.bin", FirmwareFixture::Image(200, 2));
        s.Put("QV3_2_20.bin", FirmwareFixture::Image(300, 3));
        s.Put("notes.bin", FirmwareFixture::Image(10, 4));
        QVERIFY(s.Open());
        QStringList listed = s.entries();
        listed.sort();
        QCOMPARE(listed, (QStringList{"ZK4500_1_5.bin", "ZK4500_2_10.bin"}));
        QListWidget *lst = s.tab()->LstFirmware;
        QCOMPARE(lst->currentRow(), lst->count() - 1);
        const QString selected = lst->currentItem()->text();
        QCOMPARE(s.text("TxtFwSel"), selected == "ZK4500_1_5.bin" ? QString("0105") : QString("0210"));
        for (const QString &name : UpdateTab::Zk4500Names())
            QVERIFY2(s.shown(name), qPrintable(name));
        for (const QString &name : UpdateTab::Qv3Names())
            QVERIFY2(!s.shown(name), qPrintable(name));
        // The unit's side, read on the visit.
        QCOMPARE(s.text("TxtFwCur"), QString("0220"));
        QCOMPARE(s.text("txtUnitCsum3").size(), 4);
    }

    // Before anything is loaded the list tells which files this unit
    // (board 35, running 2.10) should not get and why, and the newest file
    // it can take is chosen, whatever the order of the names.
    void listMarksFilesTheUnitShouldNotGet()
    {
        UpdateShell s(SimModel::ZK4500s, {"--sim-firmware", "0210"});
        s.Put("ZK4500_1_5.bin", FirmwareFixture::Image(100, 1));
        s.Put("ZK4500_2_10.bin", FirmwareFixture::Image(100, 2));
        s.Put("ZK4500_2_11.bin", FirmwareFixture::Image(100, 3));
        s.Put("ZK4500_2_9.bin", FirmwareFixture::Image(100, 4));
        s.Put("ZK4500_2_20.bin", FirmwareFixture::Image(100, 5));
        s.Put("ZK4500.bin", FirmwareFixture::Image(100, 6));
        QVERIFY(s.Open());
        const struct { const char *name; QString tip; } expected[] = {
            {"ZK4500_1_5.bin", Txt(537).arg("0210")},
            {"ZK4500_2_9.bin", Txt(537).arg("0210")},
            {"ZK4500_2_10.bin", QString()},
            {"ZK4500_2_11.bin", QString()},
            {"ZK4500_2_20.bin", Txt(538).arg("For serial number <36000000 please use firmware < V2.20")},
            {"ZK4500.bin", Txt(539)},
        };
        QListWidget *lst = s.tab()->LstFirmware;
        for (const auto &e : expected) {
            const auto items = lst->findItems(QString::fromLatin1(e.name), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            QCOMPARE(items.first()->toolTip(), e.tip);
            QCOMPARE(items.first()->font().italic(), !e.tip.isEmpty());
        }
        QCOMPARE(lst->currentItem()->text(), QString("ZK4500_2_11.bin"));
        QCOMPARE(s.text("TxtFwSel"), QString("0211"));
        QVERIFY(s.f.prompt.messages.isEmpty());
    }

    // Without a unit the unit's columns are empty, not pieces of "No USB".
    void noUnitLeavesUnitColumnsEmpty_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("zk4500s") << int(SimModel::ZK4500s);
        QTest::newRow("qv3") << int(SimModel::QV3);
    }
    void noUnitLeavesUnitColumnsEmpty()
    {
        QFETCH(int, model);
        UpdateShell s(static_cast<SimModel>(model));
        s.Put("ZK4500_2_10.bin", FirmwareFixture::Image(100, 2));
        s.f.Unplugged();
        QVERIFY(s.Open());
        for (const char *box : {"TxtFwCur", "txtUnitCsum", "txtUnitCsum3", "txtUnitCsum4", "txtVERQV3", "txtVERQV3SD",
                                "txtCSUMQV3FWSD", "txtCSUMQV3BOOTSD"})
            QVERIFY2(s.text(QString::fromLatin1(box)).isEmpty(), box);
        // The file's own column is still filled.
        QCOMPARE(s.text("TxtFwSel"), QString("0210"));
    }

    void clickShowsVersionAndSums_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::newRow("one-digit minor") << "ZK4500_1_5.bin" << "0105";
        QTest::newRow("two-digit minor") << "ZK4500_2_10.bin" << "0210";
    }
    void clickShowsVersionAndSums()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        UpdateShell s(SimModel::ZK4500s);
        // Over 48 KiB, so the second block has a sum of its own.
        const QByteArray first = FirmwareFixture::Image(60000, 11);
        const QByteArray second = FirmwareFixture::Image(50001, 12);
        s.Put("ZK4500_1_5.bin", first);
        s.Put("ZK4500_2_10.bin", second);
        QVERIFY(s.Open());
        // Away from the entry first, so that the click is a change.
        const QString other = name == "ZK4500_1_5.bin" ? "ZK4500_2_10.bin" : "ZK4500_1_5.bin";
        s.ClickEntry(other);
        s.ClickEntry(name);
        QCOMPARE(s.tab()->LstFirmware->currentItem()->text(), name);
        QCOMPARE(s.text("TxtFwSel"), version);
        const FirmwareSums sums = ComputeFirmwareSums(name == "ZK4500_1_5.bin" ? first : second);
        QCOMPARE(s.text("txtFileCsum"), HexTail(sums.WordSum));
        QCOMPARE(s.text("txtFileCsum3blk"), HexTail(sums.LowSum));
        QCOMPARE(s.text("txtFileCsum4blk"), HexTail(sums.HighSum));
        QCOMPARE(s.tab()->update().display().SelectedEntry(), name);
        QCOMPARE(s.tab()->update().catalogue().SendFilePath, s.f.folder() + "/" + name);
    }

    // "Load Selected" programs a whole 256 KiB image into the flash; the
    // bar ends full, both state boxes say so in green, the unit's sums and
    // the serial number read on the way are shown.
    void loadSelectedProgramsTheFlash()
    {
        UpdateShell s(SimModel::ZK4500s);
        const QByteArray image = FirmwareFixture::ImageWithFullSums(256 * 1024, 7, "0210");
        s.Put("ZK4500_2_10.bin", image);
        QVERIFY(s.Open());
        bool disabledWhileRunning = false;
        QObject::connect(&s.tab()->update().flash(), &FlashDownload::StepChanged, [&](FlashDownload::Step step) {
            if (step == FlashDownload::Step::Progress)
                disabledWhileRunning = !s.tab()->CmdLoadSel->isEnabled() && !s.tab()->LstFirmware->isEnabled();
        });
        QTest::mouseClick(s.tab()->CmdLoadSel, Qt::LeftButton);
        QCOMPARE(s.tab()->txtProgState->text(), QString("Programming complete"));
        QCOMPARE(FormKit::BackColor(s.tab()->txtProgState), QColor(0, 240, 15));
        QCOMPARE(s.testState()->text(), QString("Programming complete"));
        QCOMPARE(FormKit::BackColor(s.testState()), QColor(0, 240, 15));
        QProgressBar *bar = s.tab()->ProgressBar;
        QCOMPARE(bar->maximum(), 55);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(disabledWhileRunning);
        QVERIFY(s.tab()->CmdLoadSel->isEnabled());
        QVERIFY(s.tab()->LstFirmware->isEnabled());
        QVERIFY(s.f.unit().Module<SimFirmware>()->flash == image);
        const FirmwareSums sums = ComputeFirmwareSums(image);
        QCOMPARE(s.text("txtUnitCsum"), HexTail(sums.WordSum));
        QCOMPARE(s.text("txtUnitCsum3"), HexTail(sums.LowSum));
        QCOMPARE(s.text("txtUnitCsum4"), HexTail(sums.HighSum));
        QVERIFY(s.f.prompt.messages.isEmpty());
        QCOMPARE(s.f.w->TxtUSB->text(), QString("USB OK"));
        // The check before programming used the Information tab's readout.
        QCOMPARE(s.f.w->infoTab->unitInfo().TxtSerNO, QString("35012345"));
    }

    // Firmware 2.20 on a unit numbered below 36000000: a message, nothing
    // programmed, the state box untouched.
    void unsuitedFirmwareIsRefused()
    {
        UpdateShell s(SimModel::ZK4500s);
        s.Put("ZK4500_2_20.bin", FirmwareFixture::ImageWithFullSums(60000, 3));
        QVERIFY(s.Open());
        // The list does not offer it to this unit; the operator picks it.
        QCOMPARE(s.tab()->LstFirmware->currentRow(), -1);
        s.tab()->LstFirmware->setCurrentRow(0);
        QTest::mouseClick(s.tab()->CmdLoadSel, Qt::LeftButton);
        QCOMPARE(s.f.prompt.messages, QStringList{"For serial number <36000000 please use firmware < V2.20"});
        QVERIFY(s.tab()->txtProgState->text().isEmpty());
        QVERIFY(s.f.unit().Module<SimFirmware>()->flash.isEmpty());
    }

    // The image arrives cut: the unit does not confirm it, the run ends
    // failed at once, without a message and with the controls back.
    void cutTransferFails()
    {
        UpdateShell s(SimModel::ZK4500s, {"--sim-flash-cut"});
        s.Put("ZK4500_2_10.bin", FirmwareFixture::ImageWithFullSums(256 * 1024, 5));
        QVERIFY(s.Open());
        QTest::mouseClick(s.tab()->CmdLoadSel, Qt::LeftButton);
        QCOMPARE(s.tab()->txtProgState->text(), QString("Programming failed"));
        QCOMPARE(FormKit::BackColor(s.tab()->txtProgState), QColor(255, 0, 0));
        QCOMPARE(s.testState()->text(), QString("Programming failed"));
        // The operator is told which step failed.
        QCOMPARE(s.f.prompt.messages.size(), 1);
        QVERIFY(s.f.unit().Module<SimFirmware>()->flash.isEmpty());
        QCOMPARE(s.f.CommandCount("C:50"), 1);  // the visit's readout only
        QCOMPARE(s.f.w->TxtUSB->text(), QString("USB OK"));
        QVERIFY(s.tab()->CmdLoadSel->isEnabled());
        QVERIFY(!s.tab()->update().Busy());
    }

    // A QV3 is offered its own files, shows its grid with the file's values,
    // and "Load Selected" copies firmware and boot loader onto its card.
    void qv3CardCopy()
    {
        UpdateShell s(SimModel::QV3, {"--sim-serial", "36012345"});
        const QByteArray firmware = FirmwareFixture::Image(3000, 21, "0220");
        const QByteArray boot = FirmwareFixture::Image(1000, 22);
        s.Put("QV3_2_20.bin", firmware);
        s.Put("QV3Boot_2_20.bin", boot);
        s.Put("ZK4500_2_10.bin", FirmwareFixture::Image(100, 23));
        QVERIFY(s.Open());
        QCOMPARE(s.entries(), QStringList{"QV3_2_20.bin"});
        for (const QString &name : UpdateTab::Qv3Names())
            QVERIFY2(s.shown(name), qPrintable(name));
        for (const QString &name : UpdateTab::Zk4500Names())
            QVERIFY2(!s.shown(name), qPrintable(name));
        QCOMPARE(s.text("txtVERQV3"), QString("0301"));
        QCOMPARE(s.text("txtVERQV3FILE"), QString("0220"));
        QCOMPARE(s.text("txtCSUMQV3FWFILE"), HexTail(ComputeFirmwareSums(firmware).ByteSum));
        QCOMPARE(s.text("txtCSUMQV3BOOTFILE"), HexTail(ComputeFirmwareSums(boot).ByteSum));

        QTest::mouseClick(s.tab()->CmdLoadSel, Qt::LeftButton);
        QCOMPARE(s.tab()->txtProgState->text(), QString("Programming Passed"));
        QCOMPARE(FormKit::BackColor(s.tab()->txtProgState), QColor(0, 255, 0));
        SimFirmwareCard &card = *s.f.unit().Module<SimFirmwareCard>();
        QVERIFY(card.cardFirmware.startsWith(firmware));
        QVERIFY(card.cardBoot.startsWith(boot));
        QCOMPARE(s.text("txtVERQV3SD"), QString("0220"));
        // The boot loader is all on the card: the bar ends full.
        QCOMPARE(s.tab()->ProgressBar->maximum(), boot.size());
        QCOMPARE(s.tab()->ProgressBar->value(), boot.size());
        QVERIFY(s.f.prompt.messages.isEmpty());

        // Then the unit programs itself from the card, once the operator confirmed.
        s.f.prompt.answers = {true};
        QTest::mouseClick(s.tab()->Command1, Qt::LeftButton);
        QCOMPARE(s.f.prompt.messages, QStringList{Txt(330)});
        QCOMPARE(s.tab()->txtProgState->text(), QString("Programming WAIT FOR REBOOT"));
        QVERIFY(s.text("txtVERQV3").isEmpty());
        QVERIFY(s.f.Commands().contains("C:58"));
    }

    // The Test tab's card copy buttons copy SendFilePath as it stands.
    void testTabCopiesFirmware()
    {
        UpdateShell s(SimModel::QV3, {"--sim-serial", "36012345"});
        const QByteArray firmware = FirmwareFixture::Image(700, 31, "0220");
        s.Put("QV3_2_20.bin", firmware);
        QVERIFY(s.Open());
        auto *button = s.f.w->testTab->findChild<QPushButton *>("cmdDnldFirmware");
        QVERIFY(button);
        button->click();
        QCOMPARE(s.testState()->text(), QString("Programming Passed"));
        QCOMPARE(s.tab()->txtProgState->text(), QString("Programming Passed"));
        QVERIFY(s.f.unit().Module<SimFirmwareCard>()->cardFirmware.startsWith(firmware));
    }

    // Commissioning's firmware step is the Update tab's Load Selected.
    void commissioningLoadsTheSelectedFile()
    {
        UpdateShell s(SimModel::ZK4500s);
        const QByteArray image = FirmwareFixture::ImageWithFullSums(60000, 9, "0210");
        s.Put("ZK4500_2_10.bin", image);
        QVERIFY(s.Open());
        const StepOutcome outcome = s.f.w->testTab->core()->steps.LoadFirmware();
        QVERIFY2(outcome.ok, qPrintable(outcome.detail));
        QCOMPARE(outcome.detail, QString("ZK4500_2_10.bin"));
        QCOMPARE(s.tab()->txtProgState->text(), QString("Programming complete"));
        QVERIFY(s.f.unit().Module<SimFirmware>()->flash == image);
    }
};

QTEST_MAIN(TestFirmwareUiTab)
#include "tst_firmwareui_tab.moc"
