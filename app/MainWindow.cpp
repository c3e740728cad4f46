#include "app/MainWindow.h"

#include "app/Captions.h"
#include "app/Outputwindow.h"
#include "app/PrinterDisplay.h"
#include "app/StatusLine.h"
#include "app/SystemDialogs.h"
#include "device/AuditLog.h"
#include "config/ConfigCore.h"
#include "config/ui/ConfigTab.h"
#include "config/ui/TestTabHousekeeping.h"
#include "device/DebugLog.h"
#include "device/ProgramVersion.h"
#include "device/UnitSession.h"
#include "device/UsbBackend.h"
#include "device/Prompt.h"
#include "firmware/ui/UpdateTab.h"
#include "info/ui/InfoTab.h"
#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "print/PagePrinter.h"
#include "resources/BrandArt.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "factory/ui/TestTab.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

using FormKit::Make;

MainWindow::MainWindow(UsbBackend &backend, Prompt &prompt, const QString &programFolder, QWidget *parent)
    : QWidget(parent)
    , m_backend(backend)
    , m_prompt(prompt)
    , m_folder(programFolder)
    , m_debug(std::make_unique<DebugLog>())
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    m_session = std::make_unique<UnitSession>(m_backend, m_prompt, *m_debug, m_folder);
    BuildForm();
    ConnectSession();
    BindUnitPages();
    BindUnitPicker();
    BindStatusLine();
    updateTab->Attach(infoTab->unitInfo(), infoTab->updateInfo());
    updateTab->BindTestTab(testTab);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::FocusChanged);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::KeepFocusOffOff);
    m_prompt.EraseDetails = [this] { return EraseDetails(); };
    m_prompt.Aside = [this](const QString &text) { m_debug->append(text + QStringLiteral("\r\n")); };
    for (auto signal : {&UnitSession::ConnectionDisplayChanged, &UnitSession::UnitArrived, &UnitSession::UnitRemoved,
                        &UnitSession::FactsChanged})
        connect(m_session.get(), signal, this, &MainWindow::EnableByState);
    // An operation's end may give back controls it held: the state decides.
    connect(m_session.get(), &UnitSession::BusyChanged, this, [this](bool busy) {
        if (!busy)
            EnableByState();
    });
    EnableByState();
    FormKit::CrispFrames(this);
}

MainWindow::~MainWindow()
{
    disconnect(qApp, nullptr, this, nullptr);
    m_backend.BusChanged = nullptr;
    // The pages and windows use the session and the debug text: they go first.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void MainWindow::BuildForm()
{
    statusLine = new StatusLine(this);
    const TwipsLayout::Size design{TwipsLayout::MinWidth, TwipsLayout::MinHeight};
    resize(Twips::ToPixels(design.width - TwipsLayout::FrameWidth),
           Twips::ToPixels(design.height - TwipsLayout::FrameHeight) + StatusPixels());

    TabStrip1 = Make<QTabWidget>(this, QStringLiteral("TabStrip1"), 0, 0, 10935, 6615);
    const char *designCaptions[] = {"", "", "Information", "Images", "Configuration", "Update", "Test"};
    for (int i = 0; i < 7; ++i) {
        TabStrip1->addTab(new QWidget, QString());
        Frame1[i] = Make<QGroupBox>(this, FormKit::ArrayName(QStringLiteral("Frame1"), i), 120, 600, 10695, 5895);
        Frame1[i]->setTitle(QString::fromLatin1(designCaptions[i]));
        Frame1[i]->setVisible(i == 0);
    }
    // The Information tab holds the unit's readout that the Unit tab uses.
    infoTab = new InfoTab(*m_session, Frame1[2]);
    unitTab = new UnitTab(*m_session, infoTab->unitInfo(), Frame1[0]);
    diskTab = new DiskTab(*m_session, Frame1[1]);
    liveTab = new LiveTab(*m_session, Frame1[3]);
    configTab = new ConfigTab(*m_session, Frame1[4]);
    updateTab = new UpdateTab(*m_session, Frame1[5]);
    testTab = new TestTab(*m_session, Frame1[6]);
    for (QWidget *page : Pages())
        page->setGeometry(page->parentWidget()->rect());

    TxtUSB = Make<QLineEdit>(this, QStringLiteral("TxtUSB"), 9240, 40, 1095, 350);
    TxtUSB->setReadOnly(true);
    TxtUSB->setFocusPolicy(Qt::NoFocus);
    TxtUSB->setAlignment(Qt::AlignCenter);
    TxtUSB->setText(Txt(311));
    TxtUSB->setAccessibleName(Txt(311));
    FormKit::SetBackColor(TxtUSB, QColor(0xFF, 0x80, 0x80));
    CmdOFF = Make<QPushButton>(this, QStringLiteral("CmdOFF"), 10440, 0, 495, 375);
    CmdOFF->setText(Txt(769));

    m_output = new Outputwindow(*m_debug, this);
    m_output->hide();
    m_printer = new PrinterDisplay(this);
    m_printer->hide();

    // A click on the selected tab repeats its action; another tab changes first.
    connect(TabStrip1->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index + 1 == CurrentTab)
            TabClick(index + 1);
    });
    connect(TabStrip1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index + 1 != CurrentTab)
            TabClick(index + 1);
    });
    connect(CmdOFF, &QPushButton::clicked, this, &MainWindow::ClickOff);
    connect(testTab->CmdDebug, &QPushButton::clicked, this, &MainWindow::ToggleDebugWindow);
    connect(testTab->CmdShowPrint, &QPushButton::clicked, this, &MainWindow::TogglePrintWindow);
}

void MainWindow::ConnectSession()
{
    connect(m_session.get(), &UnitSession::ConnectionDisplayChanged, this, &MainWindow::ShowConnection);
    connect(m_session.get(), &UnitSession::CaptionChanged, this, &QWidget::setWindowTitle);
    connect(m_session.get(), &UnitSession::UnitArriving, this, [this] {
        ResetUnitFields();
        statusLine->ShowLasting(QString());
    });
    // Another unit has other pictures under the same numbers.
    connect(m_session.get(), &UnitSession::UnitArrived, this, [this] { unitTab->download().UnitArrived(); });
    connect(m_session.get(), &UnitSession::UnitArrived, this, [this] {
        // A boot loader that took its boot file comes back running the firmware.
        if (!testTab->BootFileSent.isEmpty()) {
            if (m_session->mode() == UnitMode::Zk4500s)
                statusLine->ShowMessage(Txt(614).arg(testTab->BootFileSent));
            testTab->BootFileSent.clear();
        }
        SayIfNoUnit();
    });
    connect(m_session.get(), &UnitSession::UnitRemoved, this, [this] {
        ResetUnitFields();
        testTab->ResetTestColours();
        statusLine->Release();
        // Switched off with OFF, the unit is not lost: no cable to check.
        statusLine->ShowLasting(m_switchedOff ? Txt(530) : Txt(292));
        m_switchedOff = false;
    });
    // The boot files are listed on the Test tab: show it while the boot loader waits.
    connect(m_session.get(), &UnitSession::BootFileWanted, this, [this] {
        m_debug->append(QStringLiteral("ZK4500s boot loader: choose its boot file on the Test tab.\r\n"));
        statusLine->Hold(Txt(293));
        if (CurrentTab != 7)
            TabClick(7);
    });
    connect(m_session.get(), &UnitSession::BootFileWaitEnded, statusLine, &StatusLine::Release);
    // The status line says while the unit is busy with what.
    connect(m_session.get(), &UnitSession::BusyChanged, statusLine, &StatusLine::SetBusy);
    // A click whose work must wait says so at once, and for what.
    connect(m_session.get(), &UnitSession::Waiting, statusLine, [this](const QString &what, const QString &behind) {
        m_waitingText = Txt(412).arg(what, behind);
        statusLine->ShowMessage(m_waitingText);
    });
    connect(m_session.get(), &UnitSession::BusyChanged, this, [this](bool busy) {
        if (!busy && !m_waitingText.isEmpty() && statusLine->Message() == m_waitingText)
            statusLine->ShowMessage(QString());
        if (!busy)
            m_waitingText.clear();
    });
    // A window closed while the unit was busy closes once it is free.
    connect(m_session.get(), &UnitSession::BusyChanged, this, [this](bool busy) {
        if (!busy && m_closePending)
            QTimer::singleShot(0, this, &MainWindow::FinishClose);
    });
}

bool MainWindow::Load()
{
    ImageBitmapRef = BrandArt::ImageBitmapRef;
    ImageIconRef = BrandArt::ImageIconRef;
    Q_EMIT Calling(QStringLiteral("InitListView"));
    unitTab->InitListView();
    const QImage splash = BrandArt::Splash();
    diskTab->ShowSplash(splash);
    unitTab->ShowSplash(splash);
    const QIcon icon = BrandArt::Icon();
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_output), static_cast<QWidget *>(m_printer)})
        w->setWindowIcon(icon);
    unitTab->AnimateDownload = true;
    Captions::ApplyCaptions(this, TabStrip1);
    m_config = std::make_unique<ConfigCore>(*m_session, m_prompt, m_folder);
    configTab->Attach(*m_config);
    BindConfigNotices();
    BindTestTabHousekeeping(m_config->housekeeping(), testTab);
    BindTestPage();
    // Firmware programmed is said, with the version the unit runs now, read
    // again before the programming operation ends.
    connect(&updateTab->update(), &FirmwareUpdate::Loaded, this,
            [this](FirmwareUpdate::LoadResult result, const QString &file) {
                if (result == FirmwareUpdate::LoadResult::Passed) {
                    statusLine->ShowMessage(Txt(618).arg(file));
                    return;
                }
                if (result != FirmwareUpdate::LoadResult::Complete)
                    return;
                infoTab->updateInfo().ReadUpdateInfo();
                const QString wanted = updateTab->update().display().Text(QStringLiteral("TxtFwSel"));
                const QString running = infoTab->unitInfo().TxtSoftVer;
                statusLine->ShowMessage(wanted.isEmpty() || running == wanted ? Txt(616).arg(running)
                                                                               : Txt(617).arg(running, wanted));
            });
    // Reading the configuration asks the unit's firmware version as well.
    connect(&m_config->records(), &ConfigRecords::FirmwareVersionRead, infoTab->Box(QStringLiteral("TxtSoftVer")),
            &QLineEdit::setText);
    // The Information and Update readouts' version sets the editor's rows.
    connect(&infoTab->unitInfo(), &UnitInfo::FirmwareVersionRead, &m_config->records(), &ConfigRecords::SetSoftVer);
    diskTab->SetDirPath(m_folder);
    diskTab->SetDrive(m_folder);
    diskTab->SetFilePath(m_folder);
    diskTab->SetFilePattern(QStringLiteral("*.jpg"));
    configTab->SetFileFolder(m_folder);
    liveTab->view().ResetForLoad();
    SetTestMode(false);
    setWindowTitle(Txt(770).arg(QString::fromLatin1(Program::Version)));
    LoadSettings();
    unitTab->TxtFileNumFiles->setText(QStringLiteral("0"));
    Q_EMIT Calling(QStringLiteral("FillFirmwareList"));
    updateTab->FillFirmwareList();
    CurrentTab = 1;

    if (!m_session->CreateInstances()) {
        m_prompt.Message(Txt(207) + QLatin1Char('\n') + Txt(771));
        return false;
    }
    return true;
}

void MainWindow::Start()
{
    show();
    // The window is on screen before the unit is probed, so that a boot
    // loader's boot-file choice can be made in it.
    QTimer::singleShot(0, this, &MainWindow::Probe);
}

void MainWindow::Probe()
{
    m_session->Probe();
    if (!m_session->USBState(ConnectionState::Ask)) {
        m_debug->append(Txt(292) + QStringLiteral("\r\n"));
        // The USB layer may know more: a unit it found but may not open.
        const QString why = m_session->diagnostic();
        statusLine->ShowLasting(why.isEmpty() ? Txt(292) : Txt(292) + QLatin1Char(' ') + why);
    }
    SayIfNoUnit();
    m_loaded = true;
    BecomeActive();
    // A unit found at start shows its pictures, as if the Unit tab had
    // been chosen.
    const UnitMode mode = m_session->mode();
    if (CurrentTab == 1 && (mode == UnitMode::Zk4500s || mode == UnitMode::Qv3))
        TabClick(1);
}

void MainWindow::SayIfNoUnit()
{
    // Told at once, and it stays: everything asked of such a device is
    // refused without waiting for replies that never come.
    if (!m_session->connected() || m_session->mode() != UnitMode::None)
        return;
    m_debug->append(Txt(612) + QStringLiteral("\r\n"));
    statusLine->ShowLasting(Txt(612));
}

void MainWindow::FocusChanged(QWindow *window)
{
    QWindow *previous = m_lastFocus;
    m_lastFocus = window;
    if (!m_loaded || !window || window != windowHandle() || !previous)
        return;
    // Only a return from one of the program's own windows counts, not from a
    // message box or from another program.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == previous && w->property("vimbrolaForm").toBool()) {
            BecomeActive();
            return;
        }
    }
}

void MainWindow::BecomeActive()
{
    // Repeated activations while the unit is busy give one re-read.
    UnitSession::Operation op;
    op.name = QStringLiteral("BecomeActive");
    op.what = Txt(406);
    op.mergeKey = op.name;
    op.OwnedBy(this);
    op.run = [this] {
        m_session->Command(QStringLiteral("C:20"));
        Q_EMIT Calling(QStringLiteral("ReadUnitConfig"));
        Q_EMIT Calling(QStringLiteral("ShowConfig"));
        // Edits the operator has not sent yet stay on screen.
        configTab->ReadAndShow(true);
    };
    m_session->Submit(std::move(op));
}

// What the pictures, the live picture and the unit's link tell the operator.
void MainWindow::BindStatusLine()
{
    connect(&unitTab->directory(), &PictureDirectory::Problem, statusLine, &StatusLine::ShowMessage);
    // A read that got every page takes back what an earlier one said.
    connect(&unitTab->directory(), &PictureDirectory::Finished, statusLine, [this](const QString &status) {
        if (status.isEmpty() && statusLine->Message() == m_directoryStatus)
            statusLine->ShowMessage(QString());
        m_directoryStatus = status;
    });
    connect(&unitTab->download(), &PictureDownload::StatusChanged, statusLine, &StatusLine::ShowMessage);
    // The end of a Copy Sel. run names the folder and offers to show it.
    connect(&unitTab->download(), &PictureDownload::RunningChanged, this, [this](bool running) {
        const QString folder = unitTab->download().SavedFolder;
        if (running || folder.isEmpty() || statusLine->Message() != unitTab->download().Status)
            return;
        statusLine->Offer(Txt(608), Txt(609), [this, folder] { ShowFolderOnDisk(folder); });
    });
    connect(diskTab, &DiskTab::StatusChanged, statusLine, &StatusLine::ShowMessage);
    connect(&liveTab->view(), &LiveView::StatusChanged, statusLine, &StatusLine::ShowMessage);
    connect(&liveTab->panel(), &VideoRegisterPanel::Notice, statusLine, &StatusLine::ShowMessage);
}

void MainWindow::BindConfigNotices()
{
    connect(&m_config->editor(), &ConfigEditor::Notice, statusLine, &StatusLine::ShowMessage);
    // A write the unit acknowledged part by part is said; one it did not is
    // told in a message box by the editor.
    connect(&m_config->exchange(), &ConfigExchange::UnitConfigWritten, statusLine, [this] {
        if (m_config->exchange().Problem.isEmpty())
            statusLine->ShowMessage(Txt(613));
    });
    // The unit's clock dates every later picture: whether it took the time is said.
    connect(&m_config->housekeeping(), &UnitHousekeeping::ClockSyncEnded, statusLine,
            [this](const UnitHousekeeping::Outcome &outcome) {
                statusLine->ShowMessage(outcome.confirmed ? Txt(413)
                                                          : Txt(414).arg(AuditLog::Confirmation(outcome.reply)));
            });
}

void MainWindow::ShowConnection()
{
    TxtUSB->setText(m_session->usbText());
    FormKit::SetBackColor(TxtUSB, m_session->usbColor());
    liveTab->TxtInfo1->setText(m_session->info1Caption());
}

void MainWindow::ResetUnitFields()
{
    infoTab->ClearBoxes();
    for (const char *name : {"TxtFileNumProtFiles", "txtNeedUpdate", "txtProgState", "tstProgState", "tstCardFormat"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            FormKit::ResetBackColor(w);
    for (const char *name : {"txtNeedUpdate", "txtProgState", "tstProgState"})
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            Captions::SetCaption(w, QString());
    configTab->txtNeedUpdate->clear();
    configTab->CmdFormat->setText(Txt(772));
}

void MainWindow::ClickOff()
{
    if (CurrentTab == 5) {
        Q_EMIT Calling(QStringLiteral("OfferUnsentConfig"));
        configTab->OfferUnsentConfig();
    }
    // The unit switches itself off, which arrives as its removal.
    m_switchedOff = true;
    UnitSession::Operation op;
    op.name = QStringLiteral("SwitchOff");
    op.what = Txt(411);
    op.mergeKey = op.name;
    op.OwnedBy(this);
    op.run = [this] { m_session->Command(QStringLiteral("C:420")); };
    m_session->Submit(std::move(op));
}

void MainWindow::ToggleDebugWindow()
{
    if (m_output->isVisible()) {
        m_output->hide();
        testTab->CmdDebug->setText(Txt(195));
    } else {
        m_output->show();
        testTab->CmdDebug->setText(Txt(196));
    }
}

void MainWindow::TogglePrintWindow()
{
    if (m_printer->isVisible()) {
        m_printer->hide();
        testTab->CmdShowPrint->setText(Txt(197));
    } else {
        m_printer->show();
        testTab->CmdShowPrint->setText(Txt(198));
    }
}

void MainWindow::SetTestMode(bool value)
{
    TestMode = value;
    for (const QString &name : TestTab::EngineeringNames() + LiveTab::EngineeringNames())
        if (QWidget *w = findChild<QWidget *>(name))
            w->setVisible(value);
    configTab->CmdFormat->setVisible(true);
    testTab->CmdUSBStore->setVisible(true);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_session->RunningSurvivesClose()) {
        // Programming must never be cut off: the operator chooses between
        // going on with the program and closing once programming is over.
        event->ignore();
        if (m_closePending)
            return;
        if (!m_prompt.YesNo(m_session->Running() == QLatin1String("CmdWriteUnit") ? Txt(405) : Txt(329)))
            return;
        m_closePending = true;
        unitTab->RequestStop(Txt(606));
        liveTab->view().LeaveTab();
        // Nothing queued runs any more; the programming runs to its end.
        m_session->Shutdown();
        return;
    }
    if (m_session->Busy()) {
        // Closed from inside a wait of a running operation: the operation is
        // told to stop at its next safe point, nothing queued runs any more,
        // and the window closes when the unit is free.
        event->ignore();
        if (!m_closePending) {
            m_closePending = true;
            unitTab->RequestStop(Txt(606));
            liveTab->view().LeaveTab();
            m_session->Shutdown();
            hide();
            m_prompt.WindowGone = true;
        }
        return;
    }
    if (CurrentTab == 5) {
        Q_EMIT Calling(QStringLiteral("OfferUnsentConfig"));
        configTab->OfferUnsentConfig();
    }
    // Register writes of the Live tab not logged yet are logged now.
    liveTab->panel().RecordSession();
    SaveSettings();
    event->accept();
    if (QuitOnClose)
        m_output->down();
}

void MainWindow::FinishClose()
{
    if (!m_closePending || m_session->Busy())
        return;
    m_closePending = false;
    SaveSettings();
    hide();
    m_prompt.WindowGone = true;
    if (QuitOnClose)
        m_output->down();
}
