#include "ShellFixture.h"

#include "app/StatusLine.h"
#include "device/UnitSession.h"
#include "device/sim/SimFirmwareCard.h"
#include "device/sim/SimUnit.h"
#include "firmware/FirmwareUpdate.h"
#include "firmware/ui/UpdateTab.h"
#include "live/LiveView.h"
#include "tests/firmware/FirmwareFixture.h"
#include "live/VideoRegisterPanel.h"
#include "live/ui/LiveTab.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The window while the unit is programmed, and the live picture's messages.
class TestAppProgramming : public QObject
{
    Q_OBJECT

    static void Put(ShellFixture &f, const QString &name, int length)
    {
        QFile file(f.folder() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes(length, '\0');
        for (int i = 0; i < length; ++i)
            bytes[i] = char((i * 7 + 3) & 0xFF);
        file.write(bytes);
    }

private Q_SLOTS:
    // Closing the window while a card copy runs asks first. No goes on
    // with the program; Yes lets the programming finish, then closes. The
    // copy is never cut off, and nothing blames the unit.
    void closeWhileProgramming_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No: the program goes on") << false;
        QTest::newRow("Yes: closes when done") << true;
    }
    void closeWhileProgramming()
    {
        QFETCH(bool, answer);
        ShellFixture f(SimModel::QV3, {"--sim-latency", "3", "--sim-serial", "36012345"});
        Put(f, "QV3_2_20.bin", 3000);
        Put(f, "QV3Boot_2_20.bin", 500);
        QVERIFY(f.Start());
        f.w->QuitOnClose = false;
        f.prompt.messages.clear();
        f.prompt.answers = {answer};
        FirmwareUpdate &update = f.w->updateTab->update();
        update.TabSelected();
        QCOMPARE(update.display().SelectedEntry(), QString("QV3_2_20.bin"));

        bool closed = false;
        QTimer::singleShot(150, f.w.get(), [&] {
            QVERIFY(f.w->session().RunningSurvivesClose());
            closed = f.w->close();
        });
        QCOMPARE(update.LoadSelected(), FirmwareUpdate::LoadResult::Passed);
        QVERIFY(!closed);
        QCOMPARE(f.prompt.messages, QStringList{Txt(329)});
        SimFirmwareCard *card = f.unit().Module<SimFirmwareCard>();
        QVERIFY(card->cardHasFirmware);
        QCOMPARE(card->cardBoot.size(), 500);
        if (answer)
            QTRY_VERIFY(!f.w->isVisible());
        else
            QVERIFY(f.w->isVisible());
    }

    // Programming a ZK4500s's flash is said on the line, and the version
    // the unit runs is read again: Current Firmware Version shows the new
    // one beside "Programming complete".
    void programmedFlashIsReadAgain()
    {
        ShellFixture f(SimModel::ZK4500s, {"--sim-latency", "2"});
        QVERIFY(FirmwareFixture::Write(f.folder() + "/ZK4500_2_10.bin",
                                       FirmwareFixture::ImageWithFullSums(256 * 1024, 7, "0210")));
        QVERIFY(f.Start());
        UpdateTab *tab = f.w->updateTab;
        tab->update().flash().FirstReportTimeoutMs = 2000;
        tab->update().flash().ProgressTimeoutMs = 2000;
        f.w->TabClick(6);
        QTRY_VERIFY(!f.w->session().Busy());
        auto *current = tab->findChild<QLineEdit *>("TxtFwCur");
        QCOMPARE(current->text(), QString("0220"));
        // The one file there is chosen (older than what the unit runs, as the
        // unit's serial number wants).
        tab->update().catalogue().SelectIndex(0);
        QCOMPARE(tab->update().display().SelectedEntry(), QString("ZK4500_2_10.bin"));
        QTest::mouseClick(tab->CmdLoadSel, Qt::LeftButton);
        QTRY_VERIFY(!f.w->session().Busy());
        QCOMPARE(tab->txtProgState->text(), QString("Programming complete"));
        QCOMPARE(current->text(), QString("0210"));
        QCOMPARE(f.w->statusLine->Message(), Txt(616).arg("0210"));
        QVERIFY(f.prompt.messages.isEmpty());
    }

    // Live on a QV3, which sends no live pictures: the button cannot be
    // pressed, and the reason is on the status line outside test mode too.
    void liveOnQv3Says()
    {
        ShellFixture f(SimModel::QV3);
        QVERIFY(f.Start());
        QVERIFY(!f.w->TestMode);
        f.w->TabClick(4);
        QVERIFY(!f.w->liveTab->CmdGetPic->isEnabled());
        QTRY_COMPARE(f.w->statusLine->Message(), Txt(522));
        QCOMPARE(f.w->liveTab->CmdGetPic->toolTip(), Txt(522));
        QCOMPARE(f.w->liveTab->CmdGetPic->text(), Txt(147));
    }

    // A value box without a number leaves its check boxes as they were,
    // and the operator reads why on the status line.
    void checkBoxFollowsOnlyANumber()
    {
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        VideoRegisterPanel &panel = f.w->liveTab->panel();
        panel.SetPortText(VideoRegisterPanel::Port9, "12a");
        const auto before = panel.port(VideoRegisterPanel::Port9).ticks;
        const bool pending = panel.port(VideoRegisterPanel::Port9).pending;
        panel.SetTick(VideoRegisterPanel::Port9, 3, !before[3]);
        QCOMPARE(panel.port(VideoRegisterPanel::Port9).ticks, before);
        QCOMPARE(panel.port(VideoRegisterPanel::Port9).pending, pending);
        QVERIFY(f.w->statusLine->Message().contains("Port 9"));
        panel.SetPortText(VideoRegisterPanel::Port9, "0");
        panel.SetTick(VideoRegisterPanel::Port9, 3, true);
        QVERIFY(panel.port(VideoRegisterPanel::Port9).ticks[3]);
        QCOMPARE(panel.port(VideoRegisterPanel::Port9).text, QString("8"));
    }
};

QTEST_MAIN(TestAppProgramming)
#include "tst_app_programming.moc"
