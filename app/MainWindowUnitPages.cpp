// The main window's binding of the Unit, Disk and Information tabs and of
// the printed page.
#include "app/MainWindow.h"

#include "app/PrinterDisplay.h"
#include "app/SystemDialogs.h"
#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "info/ui/InfoTab.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "print/PagePrinter.h"
#include "app/StatusLine.h"
#include "resources/StringTable.h"
#include <memory>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

void MainWindow::BindUnitPages()
{
    m_dialogs = std::make_unique<SystemDialogs>(this);
    diskTab->SetFolderChooser(m_dialogs.get());

    UnitInfo &info = infoTab->unitInfo();
    connect(&info, &UnitInfo::VideoRegistersWanted, this, [this] {
        Q_EMIT Calling(QStringLiteral("ReadVideoRegisters"));
        liveTab->ReadVideoRegisters();
    });
    // The Update tab's readout stops a running picture download.
    connect(&infoTab->updateInfo(), &UpdateInfo::StopRequested, unitTab, [this] { unitTab->RequestStop(Txt(604)); });

    // Everything done with a unit's pictures and settings is logged with
    // the unit's serial number and clock, asked of the unit when no view
    // (such as the Information tab) has read them yet.
    m_audit = std::make_unique<AuditLog>(m_folder, &m_prompt);
    m_audit->UnitShown = [this] { return m_session->StampAsking(); };
    m_session->Audit = m_audit.get();

    m_pagePrinter = std::make_unique<PagePrinter>(m_prompt, *m_dialogs);
    m_pagePrinter->Audit = m_audit.get();
    m_pagePrinter->SerialText = [this] { return m_session->facts().serialText(); };
    m_pagePrinter->ReadUnitInfo = [this] { infoTab->ReadUnitInfo(); };
    m_pagePrinter->UnitSource = [this] {
        const PictureDisplay &shown = unitTab->display();
        const UnitFacts &unit = m_session->facts();
        UnitPageSource page;
        page.TxtCopyDate = shown.TxtCopyDate;
        page.TxtCopyTime = shown.TxtCopyTime;
        page.TxtCopyName = shown.TxtCopyName;
        page.TxtCopyTrigType = shown.TxtCopyTrigType;
        page.TxtSerNO = unit.serialText();
        page.TxtTimeDate = unit.clock ? unit.clock->text : QString();
        page.TxtTAXI_NO = unit.taxiNumber.value_or(QString());
        page.TxtTAXI_STR = unit.userText.value_or(QString());
        page.Image1 = unitTab->ShownImage();
        if (!shown.ShowsDefault()) {
            page.FileName = QFileInfo(unitTab->fetch().SavedPath).fileName();
            page.Sha256 = unitTab->fetch().SavedSha256;
        }
        return page;
    };
    m_pagePrinter->DiskSource = [this] {
        return DiskPageSource{diskTab->browser().FileName(), diskTab->browser().Image2(), diskTab->browser().Sha256};
    };
    connect(m_pagePrinter.get(), &PagePrinter::previewChanged, this,
            [this] { m_printer->SetPage(m_pagePrinter->PrinterDisplay()); });
    // The Unit tab's page carries the unit's facts, read first when unknown.
    connect(unitTab->CmdPrint, &QPushButton::clicked, this, [this] {
        // What is on screen at the click is what is printed, also when the
        // print waits its turn behind a fetch that will show another picture.
        auto pressed = std::make_shared<const UnitPageSource>(m_pagePrinter->UnitSource());
        UnitSession::Operation op;
        op.name = QStringLiteral("PrintPicturePage");
        op.what = Txt(409);
        op.OwnedBy(this);
        op.run = [this, pressed] { m_pagePrinter->PrintUnitPage(*pressed); };
        op.dropped = [this](UnitSession::DropReason why) {
            if (why == UnitSession::DropReason::UnitLeft)
                statusLine->ShowMessage(Txt(410));
        };
        m_session->Submit(std::move(op));
    });
    connect(diskTab->CmdBrPrint, &QPushButton::clicked, this, [this] { m_pagePrinter->PrintPicturePage(true); });
}
