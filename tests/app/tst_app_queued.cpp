// Buttons and boxes pressed while the unit is busy with a longer job (Copy
// Sel., Test ALL, live pictures), the unit answering slowly. For each row:
// nothing crashes, the work of the press runs once after the job with the
// values the operator gave (or not at all where the job keeps its controls
// disabled), and every audit line names the unit the work was done on.

#include "app/MainWindow.h"
#include "app/StatusLine.h"
#include "app/SystemDialogs.h"
#include "live/VideoRegisterPanel.h"
#include "config/ui/ConfigFileDialogs.h"
#include "config/ui/ConfigTab.h"
#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "live/LiveView.h"
#include "live/ui/LiveTab.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureFetch.h"
#include "pictures/PictureList.h"
#include "pictures/ui/UnitTab.h"
#include "print/PrintDialog.h"
#include "tests/picturesui/UnitPagesRig.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

enum class Job { CopySel, TestAll, Live };

const QString Serial = QStringLiteral("35012345");
constexpr int LatencyMs = 400;

class PdfDialog : public PrintDialog
{
public:
    QString output;
    bool Exec(QPrinter &printer) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return true;
    }
};

// The operator cancels every file and folder dialog.
class Cancelling : public FolderChooser, public ConfigFileDialogs
{
public:
    QString ChooseFolder(const QString &) override { return QString(); }
    QString SavePath(QWidget *, const QString &) override { return QString(); }
    QString ImportPath(QWidget *, const QString &) override { return QString(); }
};

struct Row
{
    // What the operator does during the job.
    std::function<void(UnitPagesRig &)> press;
    // The command the press's work sends, and how many more of it than the
    // job alone sends.
    QString sends;
    int extra = 1;
    // The configuration must have been read for the press to write it.
    bool needsConfig = false;
    // A control of the Test tab: Test ALL holds them all while it runs.
    bool testTab = false;
};

void During(int afterMs, std::function<void()> fn)
{
    QTimer::singleShot(afterMs, [fn = std::move(fn)] { fn(); });
}

void Press(UnitPagesRig &f, const QString &name)
{
    auto *button = f.w->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    // A disabled control takes no click, as with the mouse.
    if (button->isEnabled())
        button->click();
}

void Enter(UnitPagesRig &f, const QString &name, const QString &text)
{
    auto *box = f.w->findChild<QLineEdit *>(name);
    QVERIFY2(box, qPrintable(name));
    if (!box->isEnabled())
        return;
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

QMap<QString, Row> AllRows()
{
    QMap<QString, Row> rows;
    rows[QStringLiteral("Synchronise Time and Date")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdRTCUpdate")); }, QStringLiteral("^C:24\\d{12}$")};
    rows[QStringLiteral("Erase all Pictures")] = {[](UnitPagesRig &f) {
                                                      f.prompt.answers = {true};
                                                      Press(f, QStringLiteral("CmdFormat"));
                                                  },
                                                  QStringLiteral("^C:59$")};
    rows[QStringLiteral("Write to Unit")] = {[](UnitPagesRig &f) {
                                                 // Typed, as an operator edits.
                                                 f.w->configTab->txtTaxiNumber->selectAll();
                                                 QTest::keyClicks(f.w->configTab->txtTaxiNumber, QStringLiteral("QUEUED-1"));
                                                 // Leaving the box compares the tab with the unit.
                                                 f.w->configTab->UpdateCfgIndicator();
                                                 Press(f, QStringLiteral("CmdWriteUnit"));
                                             },
                                             QStringLiteral("^C:36QUEUED-1"), 1, true};
    rows[QStringLiteral("Read from Unit")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdReadUnit")); }, QStringLiteral("^C:45$")};
    rows[QStringLiteral("Store New Pic")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdStorePic")); }, QStringLiteral("^C:39$"), 1, false, true};
    rows[QStringLiteral("USB Store")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdUSBStore")); }, QStringLiteral("^C:34[01]$"), 1, false, true};
    rows[QStringLiteral("Command Line")]
        = {[](UnitPagesRig &f) { Enter(f, QStringLiteral("CmdCommandLine"), QStringLiteral("C:0599")); },
           QStringLiteral("^C:0599$"), 1, false, true};
    rows[QStringLiteral("Commision")] = {[](UnitPagesRig &f) {
                                             f.prompt.defaultAnswer = false;
                                             Press(f, QStringLiteral("CmdCommision"));
                                         },
                                         QStringLiteral("^C:23"), 0, false, true};
    // The factory tests, each by the command only it sends (the trigger
    // test waits for an operator at the unit's inputs; CPU Ram and LOOP
    // BACK send nothing).
    const struct { const char *row; const char *button; const char *sends; } tests[] = {
        {"RTC test", "CmdTstRTC", "^C:24\\d{12}$"}, {"ADC test", "CmdTstADC", "^C:03$"},
        {"CAM test", "CmdTstCAM", "^C:01$"},        {"STORE test", "CmdTstStore", "^C:02$"},
        {"ROM test", "CmdTstROM", "^C:00$"},        {"PSU test", "CmdTstPSU", "^C:05$"},
        {"BAT test", "CmdTstBAT", "^C:05$"},        {"LED test", "CmdTstLED", "^C:042$"},
    };
    for (const auto &t : tests) {
        const QString button = QString::fromLatin1(t.button);
        rows[QString::fromLatin1(t.row)]
            = {[button](UnitPagesRig &f) { Press(f, button); }, QString::fromLatin1(t.sends), 1, false, true};
    }
    rows[QStringLiteral("Load Test")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("cmdLoadTest")); }, QStringLiteral("^C:370B56$")};
    rows[QStringLiteral("Load Defaults")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("cmdLoadDefault")); }, QStringLiteral("^C:370B47$")};
    // A selection button pressed during Copy Sel. would change which rows
    // the run fetches behind its count: the run fetches what was selected
    // when it began, and nothing more.
    rows[QStringLiteral("Prot")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdFileSelProt")); }, QStringLiteral("^C:54"), 0};
    // Every other button and box: windows, files, settings, the Disk tab,
    // boot-loader and card controls that do not apply to this unit. None
    // of them may send the unit anything or break the job.
    rows[QStringLiteral("Other controls")] = {[](UnitPagesRig &f) {
                                                  static Cancelling cancel;
                                                  f.w->dialogs().folderAnswer = &cancel;
                                                  f.w->configTab->SetFileDialogs(&cancel);
                                                  for (const char *name :
                                                       {"CmdAnimate", "CmdAnimate", "CmdDebug", "CmdShowPrint",
                                                        "CmdBrCopy", "CmdBrCopySpecial", "CmdBrExport", "CmdBrArchive",
                                                        "CmdImportConfig", "CmdWriteToFile", "CmdRemoveFile",
                                                        "cmdSelusbboot", "cmdDnldBootLoader", "cmdDnldFirmware"})
                                                      Press(f, QString::fromLatin1(name));
                                                  Enter(f, QStringLiteral("TxtSerialEntry"), QStringLiteral("35012345"));
                                              },
                                              QStringLiteral("^C:(0[0-5]|2[345]|3[2-9]|4[0-5]|5[0-9])"), 0};
    rows[QStringLiteral("Copy Sel.")]
        = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdCopy")); }, QStringLiteral("^C:54"), 0};
    rows[QStringLiteral("OFF")] = {[](UnitPagesRig &f) { Press(f, QStringLiteral("CmdOFF")); }, QStringLiteral("^C:420$")};
    return rows;
}

struct QueuedRig : UnitPagesRig
{
    QueuedRig()
        : UnitPagesRig(SimModel::ZK4500s, {1, 2, 6}, {QStringLiteral("--sim-latency"), QString::number(LatencyMs)})
    {
    }

    void WaitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!w->session().Busy(), 60000); }

    // Runs the job, pressing once it is under way; returns when the unit
    // is idle again.
    void RunJob(Job job, const std::function<void()> &press, bool readConfig = false)
    {
        MainWindow &win = *w;
        if (readConfig) {
            // The configuration is read once, so that its editor may write.
            win.TabClick(5);
            WaitIdle();
            win.TabClick(1);
            WaitIdle();
        }
        if (job != Job::CopySel) {
            win.SetTestMode(true);
            win.TabClick(job == Job::TestAll ? 7 : 4);
            WaitIdle();
        }
        // From here on, what the unit gets is the job's and the press's.
        unit().ClearReceived();
        switch (job) {
        case Job::CopySel: {
            Click(QStringLiteral("CmdFileSelAll"));
            bool once = false;
            QMetaObject::Connection c = QObject::connect(&win.unitTab->download(), &PictureDownload::PictureSaved,
                                                         [&](const QString &) {
                                                             if (!std::exchange(once, true))
                                                                 During(0, press);
                                                         });
            QTest::mouseClick(win.unitTab->CmdCopy, Qt::LeftButton);
            WaitIdle();
            QObject::disconnect(c);
            break;
        }
        case Job::TestAll:
            During(LatencyMs * 2, press);
            Press(*this, QStringLiteral("CmdTstALL"));
            WaitIdle();
            break;
        case Job::Live: {
            int drawn = 0;
            QMetaObject::Connection c = QObject::connect(&win.liveTab->view(), &LiveView::PictureDrawn, [&] {
                ++drawn;
                if (drawn == 1)
                    During(0, press);
                else if (drawn == 2)
                    During(0, [&] {
                        if (win.liveTab->view().LiveRunning)
                            QTest::mouseClick(win.liveTab->CmdGetPic, Qt::LeftButton);
                    });
            });
            QTest::mouseClick(win.liveTab->CmdGetPic, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!win.liveTab->view().LiveRunning && !win.session().Busy(), 60000);
            QObject::disconnect(c);
            break;
        }
        }
        WaitIdle();
    }

    int Count(const QString &pattern) const
    {
        return const_cast<QueuedRig *>(this)->unit().ReceivedCommands().filter(QRegularExpression(pattern)).size();
    }

    // Every line of the audit log names this unit.
    void CheckAudit()
    {
        QFile log(QDir(folder()).filePath(QString::fromLatin1(AuditLog::FileName)));
        if (!log.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &line : log.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() < 4)
                continue;
            QVERIFY2(QString::fromUtf8(fields.at(3)) == Serial, line.constData());
        }
    }
};

} // namespace

Q_DECLARE_METATYPE(Job)

class TestQueued : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The Test tab's controls apart from the others: each set is a test
    // of its own, so that they run side by side.
    void duringCopySel_data() { Rows(false); }
    void duringCopySel() { PressedDuring(Job::CopySel); }
    void duringTestAll_data() { Rows(false); }
    void duringTestAll() { PressedDuring(Job::TestAll); }
    void duringLive_data() { Rows(false); }
    void duringLive() { PressedDuring(Job::Live); }
    void testTabDuringCopySel_data() { Rows(true); }
    void testTabDuringCopySel() { PressedDuring(Job::CopySel); }
    void testTabDuringTestAll_data() { Rows(true); }
    void testTabDuringTestAll() { PressedDuring(Job::TestAll); }
    void testTabDuringLive_data() { Rows(true); }
    void testTabDuringLive() { PressedDuring(Job::Live); }
    void printPrintsWhatWasShown();
    void busyAndWaitingInTheOperatorsWords();
    void busyTextsOfOperations_data();
    void busyTextsOfOperations();
    void liveStopAndCloseEndWithStop();
    void liveSwapWritesNothingIntoTheNextUnit();
    void closingDuringAConfigurationWriteFinishesIt();

private:
    void Rows(bool testTab);
    void PressedDuring(Job job);

    // What the job alone sends, per job: the baseline each row is compared with.
    QMap<Job, QStringList> m_alone;
};

void TestQueued::Rows(bool testTab)
{
    QTest::addColumn<QString>("row");
    const QMap<QString, Row> rows = AllRows();
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it->testTab == testTab)
            QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestQueued::PressedDuring(Job job)
{
    QFETCH(QString, row);
    const Row r = AllRows().value(row);

    if (!m_alone.contains(job)) {
        QueuedRig alone;
        QVERIFY(alone.Start());
        alone.WaitIdle();
        alone.RunJob(job, [] {});
        m_alone.insert(job, alone.unit().ReceivedCommands());
    }
    const int alone = m_alone.value(job).filter(QRegularExpression(r.sends)).size();

    QueuedRig f;
    QVERIFY(f.Start());
    f.WaitIdle();
    f.RunJob(job, [&] { r.press(f); }, r.needsConfig);
    // Queued work may still come after the job's own end.
    f.WaitIdle();
    QTest::qWait(LatencyMs);
    f.WaitIdle();

    int extra = r.extra;
    // The Test tab's controls wait while Test ALL runs: nothing of them is
    // queued, and the job's own commands are all there is.
    if (job == Job::TestAll && r.testTab)
        extra = 0;
    // Registers read back after the fixed set are written again between two
    // live pictures, as every value read into the panel is.
    // (The defaults are what the simulated unit holds already: read back,
    // they change nothing and nothing is written again.)
    if (job == Job::Live && row == QLatin1String("Load Test"))
        extra = 2;
    QCOMPARE(f.Count(r.sends) - alone, extra);
    // The operator's value went out as given, once.
    if (row == QLatin1String("Write to Unit"))
        QCOMPARE(f.Count(QStringLiteral("^C:32")), 1);
    f.CheckAudit();
}

void TestQueued::printPrintsWhatWasShown()
{
    // Print pressed while the next picture is being fetched prints the
    // picture on screen at the press, not the one the fetch brings.
    QueuedRig f;
    QVERIFY(f.Start());
    f.WaitIdle();
    PdfDialog pdf;
    pdf.output = QDir(f.folder()).filePath(QStringLiteral("page.pdf"));
    f.w->dialogs().printAnswer = &pdf;
    QString shownAtPress;
    f.RunJob(Job::CopySel, [&] {
        shownAtPress = QFileInfo(f.w->unitTab->fetch().SavedPath).fileName();
        Press(f, QStringLiteral("CmdPrint"));
    });
    QVERIFY(!shownAtPress.isEmpty());
    QFile log(QDir(f.folder()).filePath(QString::fromLatin1(AuditLog::FileName)));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QStringList printed;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() > 5 && fields.at(1) == AuditLog::Printed)
            printed << QString::fromUtf8(fields.at(5));
    }
    QCOMPARE(printed, QStringList{shownAtPress});
    QVERIFY(QFileInfo(pdf.output).size() > 0);
}

void TestQueued::busyAndWaitingInTheOperatorsWords()
{
    QueuedRig f;
    QVERIFY(f.Start());
    f.WaitIdle();
    MainWindow &w = *f.w;
    QStringList busy;
    QString waiting;
    f.RunJob(Job::CopySel, [&] {
        busy << w.statusLine->BusyText();
        Press(f, QStringLiteral("CmdRTCUpdate"));
        waiting = w.statusLine->Message();
    });
    QCOMPARE(busy.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Unit busy: saving pictures, [0-2] of 3$")).match(busy.first()).hasMatch(),
             qPrintable(busy.first()));
    QVERIFY2(QRegularExpression(QStringLiteral("^\"setting the unit's clock\" waits for: saving pictures, [0-2] of 3$"))
                 .match(waiting).hasMatch(),
             qPrintable(waiting));
    // Once the clock has been set, the line says how the unit took it.
    QCOMPARE(w.statusLine->Message(), QStringLiteral("The unit's clock was set to the workstation's time."));
    QVERIFY(w.statusLine->BusyText().isEmpty());
}

// What the status line says while real operations run against a unit that
// answers in 400 ms, read from the line while the unit is still answering.
void TestQueued::busyTextsOfOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("busy");
    QTest::newRow("Unit tab") << "unit tab" << "Unit busy: reading the picture list";
    QTest::newRow("Information tab") << "information tab" << "Unit busy: reading the unit's information";
    QTest::newRow("Configuration tab") << "configuration tab" << "Unit busy: reading the unit's configuration";
    QTest::newRow("Write to Unit") << "write" << "Unit busy: writing the configuration to the unit";
    QTest::newRow("Synchronise") << "sync" << "Unit busy: setting the unit's clock";
    QTest::newRow("Test ALL") << "test all" << "Unit busy: running a factory test";
}

void TestQueued::busyTextsOfOperations()
{
    QFETCH(QString, operation);
    QFETCH(QString, busy);
    QueuedRig f;
    QVERIFY(f.Start());
    f.WaitIdle();
    MainWindow &w = *f.w;
    if (operation == QLatin1String("write")) {
        w.TabClick(5);
        f.WaitIdle();
        w.configTab->txtTaxiNumber->selectAll();
        QTest::keyClicks(w.configTab->txtTaxiNumber, QStringLiteral("BUSY-1"));
        w.configTab->UpdateCfgIndicator();
    }
    if (operation == QLatin1String("test all")) {
        w.SetTestMode(true);
        w.TabClick(7);
        f.WaitIdle();
    }
    QString seen;
    During(LatencyMs / 2, [&] { seen = w.statusLine->BusyText(); });
    if (operation == QLatin1String("unit tab"))
        w.TabClick(1);
    else if (operation == QLatin1String("information tab"))
        w.TabClick(3);
    else if (operation == QLatin1String("configuration tab"))
        w.TabClick(5);
    else if (operation == QLatin1String("write"))
        Press(f, QStringLiteral("CmdWriteUnit"));
    else if (operation == QLatin1String("sync"))
        Press(f, QStringLiteral("CmdRTCUpdate"));
    else
        Press(f, QStringLiteral("CmdTstALL"));
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 10000);
    QCOMPARE(seen, busy);
    f.WaitIdle();
    QTRY_VERIFY(w.statusLine->BusyText().isEmpty());
}

void TestQueued::liveStopAndCloseEndWithStop()
{
    // Stop pressed while the loop still waits its turn: the first picture is
    // asked for, then the stop goes out last.
    {
        QueuedRig f;
        QVERIFY(f.Start());
        f.WaitIdle();
        MainWindow &w = *f.w;
        f.Click(QStringLiteral("CmdFileSelAll"));
        bool once = false;
        connect(&w.unitTab->download(), &PictureDownload::PictureSaved, this, [&] {
            if (std::exchange(once, true))
                return;
            During(0, [&] {
                w.liveTab->CmdGetPic->click();  // Live: queued behind Copy Sel.
                w.liveTab->CmdGetPic->click();  // Stop, before the loop's turn
            });
        });
        QTest::mouseClick(w.unitTab->CmdCopy, Qt::LeftButton);
        f.WaitIdle();
        QTest::qWait(LatencyMs);
        f.WaitIdle();
        const QStringList commands = f.unit().ReceivedCommands();
        QVERIFY(commands.contains(QStringLiteral("C:571")));
        QCOMPARE(commands.last(), QStringLiteral("C:571"));
        QVERIFY(!w.liveTab->view().LiveRunning);
    }
    // The window closed while live pictures run: the unit is told to stop.
    {
        QueuedRig f;
        QVERIFY(f.Start());
        f.WaitIdle();
        MainWindow &w = *f.w;
        w.TabClick(4);
        f.WaitIdle();
        int drawn = 0;
        connect(&w.liveTab->view(), &LiveView::PictureDrawn, this, [&] {
            if (++drawn == 2)
                During(0, [&] { w.close(); });
        });
        QTest::mouseClick(w.liveTab->CmdGetPic, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible() && !w.session().Busy(), 60000);
        QCOMPARE(f.unit().ReceivedCommands().last(), QStringLiteral("C:571"));
    }
}

void TestQueued::liveSwapWritesNothingIntoTheNextUnit()
{
    QueuedRig f;
    QVERIFY(f.Start());
    f.WaitIdle();
    MainWindow &w = *f.w;
    w.SetTestMode(true);
    w.TabClick(4);
    f.WaitIdle();
    // Registers changed for this unit and not yet written.
    VideoRegisterPanel &panel = w.liveTab->panel();
    panel.SetContrast(0x56);
    QVERIFY(panel.ContrastPending);
    f.bus().Unplug();
    QTRY_VERIFY(!w.session().connected());
    f.unit().ClearReceived();
    f.bus().PlugIn();
    QTRY_VERIFY_WITH_TIMEOUT(w.session().connected(), 5000);
    f.WaitIdle();
    QVERIFY(!panel.ContrastPending);
    // Live, stopped after its first drawn picture.
    connect(&w.liveTab->view(), &LiveView::PictureDrawn, this, [&] {
        During(0, [&] {
            if (w.liveTab->view().LiveRunning)
                QTest::mouseClick(w.liveTab->CmdGetPic, Qt::LeftButton);
        });
    });
    QTest::mouseClick(w.liveTab->CmdGetPic, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.liveTab->view().LiveRunning && !w.session().Busy(), 30000);
    QVERIFY(w.liveTab->view().DrawnCount >= 1);
    // Only what the new unit's own registers held may be written back.
    for (const QString &c : f.unit().ReceivedCommands().filter(QRegularExpression(QStringLiteral("^C:370B"))))
        QVERIFY2(c != QStringLiteral("C:370B56"), qPrintable(c));
    QCOMPARE(f.unit().ReceivedCommands().last(), QStringLiteral("C:571"));
}

// Closed while the configuration goes out: the write is not cut off after
// its first command (new triggers with the old taxi number and baud rate);
// the operator is asked, the window closes once all of it is written.
void TestQueued::closingDuringAConfigurationWriteFinishesIt()
{
    QueuedRig f;
    QVERIFY(f.Start());
    f.WaitIdle();
    MainWindow &w = *f.w;
    w.TabClick(5);
    f.WaitIdle();
    w.configTab->txtTaxiNumber->selectAll();
    QTest::keyClicks(w.configTab->txtTaxiNumber, QStringLiteral("CLOSE-1"));
    w.configTab->UpdateCfgIndicator();
    f.unit().ClearReceived();
    f.prompt.answers = {true};
    // The close comes from the event loop while the unit has the first
    // command of the write and not yet its answer.
    int sentAtClose = -1;
    During(LatencyMs / 2, [&] {
        sentAtClose = f.Count(QStringLiteral("^C:3[26]|^C:44"));
        w.close();
    });
    Press(f, QStringLiteral("CmdWriteUnit"));
    QTRY_VERIFY_WITH_TIMEOUT(sentAtClose >= 0, 10000);
    QCOMPARE(sentAtClose, 1);
    QVERIFY2(!f.prompt.messages.isEmpty() && f.prompt.messages.last().contains(QStringLiteral("configuration")),
             qPrintable(f.prompt.messages.join(QLatin1Char('|'))));
    QTRY_VERIFY_WITH_TIMEOUT(!w.session().Busy(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
    // Every command of the write went out, once.
    QCOMPARE(f.Count(QStringLiteral("^C:32")), 1);
    QCOMPARE(f.Count(QStringLiteral("^C:36CLOSE-1")), 1);
    QCOMPARE(f.Count(QStringLiteral("^C:44")), 1);
    f.CheckAudit();
}

QTEST_MAIN(TestQueued)
#include "tst_app_queued.moc"
