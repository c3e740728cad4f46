#include "app/MainWindow.h"
#include "resources/StringTable.h"

#include "app/UnitPicker.h"
#include "device/UnitSession.h"
#include "device/UsbBackend.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"

#include <QTimer>

// Several units on one workstation: the window works with one of them at a
// time, the one picked beside the USB status box. The others stay free for
// other programs (a vimbrola-cli per unit on a production line).

void MainWindow::BindUnitPicker()
{
    CboUnit = new UnitPicker(m_backend, *m_session, this);
    CboUnit->setObjectName(QStringLiteral("CboUnit"));
    CboUnit->setGeometry(Twips::Rect(7560, 40, 1620, 350));
    connect(CboUnit, &UnitPicker::Picked, this, &MainWindow::ChooseUnit);
    // Units elsewhere on the bus coming and going only change the list.
    m_backend.BusChanged = [this] { CboUnit->Refresh(); };
    for (auto signal : {&UnitSession::UnitArrived, &UnitSession::UnitRemoved, &UnitSession::FactsChanged})
        connect(m_session.get(), signal, CboUnit, &UnitPicker::Refresh);
}

void MainWindow::ChooseUnit(const QString &place)
{
    UnitSession::Operation op;
    op.name = QStringLiteral("ChooseUnit");
    op.what = Txt(417);
    op.mergeKey = op.name;
    op.anyUnit = true;
    op.OwnedBy(this);
    op.run = [this, place] {
        // Nothing of the unit left behind may be taken for the new one's.
        unitTab->RequestStop();
        unitTab->list().Clear();
        unitTab->display().ClearPictureData();
        m_session->SwitchUnit(place);
        // The tab shown reads the new unit, as if it had been chosen again.
        QTimer::singleShot(0, this, [this] {
            if (CurrentTab > 0)
                TabClick(CurrentTab);
        });
    };
    m_session->Submit(std::move(op));
}
