// The main window's controls enabled by what can work now: nothing that
// talks to a unit while none is attached, no live pictures from a QV3.
#include "app/MainWindow.h"

#include "device/UnitSession.h"
#include "factory/ui/TestTab.h"
#include "live/ui/LiveTab.h"
#include "pictures/PictureEvidence.h"
#include "pictures/ui/UnitTab.h"
#include "resources/StringTable.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

// The controls that only act on a unit. The Disk tab, the configuration
// files, the debug and print windows and the settings work without one.
const char *const UnitControls[] = {
    "CmdOFF", "CmdCopy", "CmdGetPicStop",
    "CmdGetPic", "cmdLoadDefault", "cmdLoadTest",
    "CmdReadUnit", "CmdRTCUpdate", "CmdFormat",
    "CmdLoadSel", "Command1",
    "CmdTstADC", "CmdTstCAM", "CmdTstStore", "CmdTstROM", "CmdTstRTC", "CmdTstPSU", "CmdTstBAT", "CmdTstLED",
    "CmdTstTrig", "CmdTstRam", "CmdTstLoop", "CmdTstALL",
    "cmdDnldBootLoader", "cmdDnldFirmware", "CmdUSBStore", "CmdStorePic", "CmdCommision", "cmdSelusbboot",
    "CmdCommandLine",
};

}

void MainWindow::EnableByState()
{
    const UnitMode mode = m_session->mode();
    const bool unit = m_session->connected() && mode != UnitMode::None;
    const bool noLive = mode == UnitMode::Qv3;
    for (const char *name : UnitControls) {
        // The Update tab's Command1 is its own; the Copy Select dialog has one too.
        QWidget *w = nullptr;
        for (QWidget *candidate : findChildren<QWidget *>(QString::fromLatin1(name)))
            if (candidate->window() == this)
                w = candidate;
        if (!w)
            continue;
        const bool can = unit && !(noLive && w == liveTab->CmdGetPic);
        if (!can) {
            if (w->isEnabled())
                w->setEnabled(false);
            if (!m_stateDisabled.contains(w))
                m_stateDisabled << w;
        } else if (m_stateDisabled.removeAll(w) > 0) {
            // A control the Test tab holds while a test or commissioning runs
            // comes back when the run ends, not when the unit does.
            if (!(testTab->Holding() && testTab->isAncestorOf(w)))
                w->setEnabled(true);
        }
    }
    m_stateDisabled.removeAll(nullptr);
    // Why the Live button cannot be pressed.
    liveTab->CmdGetPic->setToolTip(noLive ? Txt(522) : (unit ? QString() : Txt(523)));
}

QString MainWindow::EraseDetails() const
{
    const PictureList &list = unitTab->list();
    if (!list.ListReady() && list.RowCount() == 0)
        return Txt(521);
    int notSaved = 0;
    const UnitFacts &unit = m_session->facts();
    for (int i = 0; i < list.RowCount(); ++i) {
        const PictureEntry &entry = list.Entry(i);
        // Without a serial number the picture folder is not known: nothing
        // of this unit can be counted as saved.
        if (!unit.serialKnown()
            || !QFileInfo::exists(PictureEvidence::PicturePath(m_session->programFolder(), unit, entry.PictureRequest())))
            ++notSaved;
    }
    return Txt(520).arg(list.RowCount()).arg(list.TxtFileNumProtFiles.toInt()).arg(notSaved);
}
