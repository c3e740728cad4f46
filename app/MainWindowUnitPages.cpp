// The main window's binding of the Unit, Disk and Information tabs and of
// the printed page.
#include "app/MainWindow.h"

#include "app/PrinterDisplay.h"
#include "app/SystemDialogs.h"
#include "info/ui/InfoTab.h"
#include "live/ui/LiveTab.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "print/PagePrinter.h"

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
    connect(&infoTab->updateInfo(), &UpdateInfo::StopRequested, unitTab, &UnitTab::RequestStop);

    m_pagePrinter = std::make_unique<PagePrinter>(m_prompt, *m_dialogs);
    m_pagePrinter->SerialText = [this] { return infoTab->Box(QStringLiteral("TxtSerNO"))->text(); };
    m_pagePrinter->ReadUnitInfo = [this] { infoTab->ReadUnitInfo(); };
    m_pagePrinter->UnitSource = [this] {
        const PictureDisplay &shown = unitTab->display();
        const UnitInfo &unit = infoTab->unitInfo();
        UnitPageSource page;
        page.TxtCopyDate = shown.TxtCopyDate;
        page.TxtCopyTime = shown.TxtCopyTime;
        page.TxtCopyName = shown.TxtCopyName;
        page.TxtCopyTrigType = shown.TxtCopyTrigType;
        page.TxtSerNO = unit.TxtSerNO;
        page.TxtTimeDate = unit.TxtTimeDate;
        page.TxtTAXI_NO = unit.TxtTAXI_NO;
        page.TxtTAXI_STR = unit.TxtTAXI_STR;
        page.Image1 = unitTab->ShownImage();
        return page;
    };
    m_pagePrinter->DiskSource = [this] {
        return DiskPageSource{diskTab->browser().FileName(), diskTab->browser().Image2()};
    };
    connect(m_pagePrinter.get(), &PagePrinter::previewChanged, this,
            [this] { m_printer->SetPage(m_pagePrinter->PrinterDisplay()); });
    connect(unitTab->CmdPrint, &QPushButton::clicked, this, [this] { m_pagePrinter->PrintPicturePage(false); });
    connect(diskTab->CmdBrPrint, &QPushButton::clicked, this, [this] { m_pagePrinter->PrintPicturePage(true); });
}
