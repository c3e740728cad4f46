// The main window's tab changes.
#include "app/MainWindow.h"

#include "pictures/PictureNames.h"
#include "resources/StringTable.h"

#include "config/ui/ConfigTab.h"
#include "device/UnitSession.h"
#include "firmware/ui/UpdateTab.h"
#include "info/ui/InfoTab.h"
#include "live/LiveView.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "factory/ui/TestTab.h"
#include "app/StatusLine.h"
#include "resources/StringTable.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

QList<QWidget *> MainWindow::Pages() const
{
    return {unitTab, diskTab, infoTab, liveTab, configTab, updateTab, testTab};
}

void MainWindow::TabClick(int n)
{
    if (n < 1 || n > 7)
        return;
    if (n == CurrentTab && (n == 2 || n == 4 || n == 7))
        return;
    const bool changed = n != CurrentTab;
    if (changed && CurrentTab == 5) {
        // The question about unsent edits comes while the edits are still
        // on screen, with the Configuration tab still the chosen one.
        if (TabStrip1->currentIndex() != 4) {
            const QSignalBlocker quiet(TabStrip1);
            TabStrip1->setCurrentIndex(4);
        }
        Q_EMIT Calling(QStringLiteral("OfferUnsentConfig"));
        configTab->OfferUnsentConfig();
    }
    if (CurrentTab >= 1)
        Frame1[CurrentTab - 1]->hide();
    Frame1[n - 1]->show();
    CurrentTab = n;
    if (changed) {
        FocusNewPage(n);
        // What the line said was about the page left.
        statusLine->TopicChanged();
    }
    if (TabStrip1->currentIndex() != n - 1)
        TabStrip1->setCurrentIndex(n - 1);

    // Live pictures stop when their tab is left (at once, not in turn).
    liveTab->view().LeaveTab();
    // The Unit tab's Print has a page only while a fetched picture is shown.
    unitTab->CmdPrint->setEnabled(unitTab->PictureShown());
    if (n == 5) {
        // A click on the tab already shown reads the unit again but keeps
        // what the operator typed and has not sent yet.
        const bool keepEdits = !changed;
        SubmitTabRead(5, QStringLiteral("ReadUnitConfig"), [this, keepEdits] {
            Q_EMIT Calling(QStringLiteral("ReadUnitConfig"));
            Q_EMIT Calling(QStringLiteral("ShowConfig"));
            configTab->ReadAndShow(keepEdits);
        });
    }
    if (n == 1 && !DirBusy) {
        // A re-read that waits behind a picture download (the tab chosen
        // while Copy Sel. runs) must not throw away the rows the download
        // left selected when it was stopped: the list is still the unit's.
        const bool behindRun = m_session->Busy();
        SubmitTabRead(1, QStringLiteral("ReadPictureDirectory"), [this, behindRun] {
            if (behindRun && unitTab->list().Arrival() == m_session->arrival() && !unitTab->list().SelectedRows().isEmpty())
                return;
            DirBusy = true;
            Q_EMIT Calling(QStringLiteral("ReadPictureDirectory"));
            unitTab->ReadPictureDirectory();
            DirBusy = false;
        });
    }
    if (n == 3) {
        SubmitTabRead(3, QStringLiteral("ReadUnitInfo"), [this] {
            Q_EMIT Calling(QStringLiteral("ReadUnitInfo"));
            infoTab->ReadUnitInfo();
        });
    }
    if (n == 4 && changed && m_session->connected() && m_session->mode() == UnitMode::Qv3)
        statusLine->ShowMessage(Txt(522));
    if (n == 4) {
        // Choosing the Live Images tab stops a picture download at once.
        unitTab->RequestStop(Txt(605));
        SubmitTabRead(4, QStringLiteral("ReadVideoRegisters"), [this] {
            Q_EMIT Calling(QStringLiteral("ReadVideoRegisters"));
            liveTab->ReadVideoRegisters();
        });
    }
    if (n == 6) {
        // The Update tab's readout stops a picture download at once too.
        unitTab->RequestStop(Txt(604));
        SubmitTabRead(6, QStringLiteral("ReadUpdateInfo"), [this] {
            Q_EMIT Calling(QStringLiteral("ReadUpdateInfo"));
            updateTab->ReadUpdateInfo();
            Q_EMIT Calling(QStringLiteral("FillFirmwareList"));
            updateTab->FillFirmwareList();
        });
    }
    if (n == 2)
        PointDiskBrowser();
    Q_EMIT Calling(QStringLiteral("UpdateCfgIndicator"));
    configTab->UpdateCfgIndicator();
    PreviousTab = n;
}

QString MainWindow::TabReadText(int tab)
{
    switch (tab) {
    case 1:
        return Txt(430);
    case 3:
    case 6:
        return Txt(421);
    case 4:
        return Txt(415);
    case 5:
        return Txt(406);
    default:
        return Txt(400);
    }
}

void MainWindow::FocusNewPage(int tab)
{
    // The Live Images tab waits on its Live button; every other page on the
    // tab strip, where Space and Enter do nothing to the unit.
    QWidget *target = TabStrip1->tabBar();
    if (tab == 4 && liveTab->CmdGetPic->isEnabled())
        target = liveTab->CmdGetPic;
    target->setFocus(Qt::TabFocusReason);
    // The ring shows where the keys go, as after a Tab key.
    setAttribute(Qt::WA_KeyboardFocusChange);
    target->update();
}

void MainWindow::KeepFocusOffOff(QWidget *old, QWidget *now)
{
    // A button pressed with the mouse and then hidden with its page, or
    // disabled while its operation runs, hands the focus on to the next
    // control in line, which is OFF: Space would switch the unit off.
    if (now != CmdOFF || !old || old == CmdOFF)
        return;
    if (old->isVisible() && old->isEnabled())
        return;
    TabStrip1->tabBar()->setFocus(Qt::TabFocusReason);
}

void MainWindow::SubmitTabRead(int tab, const QString &name, const std::function<void()> &read)
{
    UnitSession::Operation op = UnitSession::Operation::For(this, name, TabReadText(tab), read);
    op.mergeKey = name;
    op.wanted = [this, tab] { return CurrentTab == tab; };
    m_session->Submit(std::move(op));
}

// The Disk tab opens on the connected unit's picture folder, or on the
// program folder when there is none.
void MainWindow::PointDiskBrowser()
{
    // The folder the unit's pictures are saved in, named as the download
    // names it (the serial number in its path-safe form); after the unit
    // has left, the folder its last picture went to.
    const bool known = !m_session->facts().serialText().isEmpty() || !unitTab->fetch().SavedPath.isEmpty();
    PointDiskBrowserAt(known ? unitTab->fetch().PictureFolder() : m_folder);
}

void MainWindow::ShowFolderOnDisk(const QString &folder)
{
    if (CurrentTab != 2)
        TabClick(2);
    PointDiskBrowserAt(folder);
}

void MainWindow::PointDiskBrowserAt(QString folder)
{
    diskTab->CmdBrPrint->setEnabled(false);
    if (!diskTab->SetDirPath(folder)) {
        folder = m_folder;
        diskTab->SetDirPath(folder);
    }
    if (!diskTab->SetDrive(folder)) {
        folder = m_folder;
        diskTab->SetDrive(folder);
    }
    if (!diskTab->SetFilePath(folder)) {
        folder = m_folder;
        diskTab->SetFilePath(folder);
    }
    diskTab->SetFilePattern(QStringLiteral("*.jpg"));
}
