#include "app/MainWindow.h"
#include "resources/StringTable.h"

#include "app/StatusLine.h"
#include "app/UnitPicker.h"
#include "device/UnitSession.h"
#include "device/UsbBackend.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QLineEdit>
#include <QTimer>

// Several units on one workstation: the window works with one of them at a
// time, the one picked beside the USB status box. The others stay free for
// other programs (a vimbrola-cli per unit on a production line).

void MainWindow::BindUnitPicker()
{
    CboUnit = new UnitPicker(m_backend, *m_session, this);
    CboUnit->setObjectName(QStringLiteral("CboUnit"));
    CboUnit->setGeometry(Twips::Rect(7560, 40, 1620, 350));
    auto *label = new QLabel(Txt(534), this);
    label->setObjectName(QStringLiteral("LblUnit"));
    label->setBuddy(CboUnit);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->hide();
    CboUnit->SetLabel(label);
    connect(CboUnit, &UnitPicker::Picked, this, &MainWindow::ChooseUnit);
    // Units elsewhere on the bus coming and going only change the list.
    m_backend.BusChanged = [this] { RefreshUnitPicker(); };
    for (auto signal : {&UnitSession::UnitArrived, &UnitSession::UnitRemoved, &UnitSession::FactsChanged})
        connect(m_session.get(), signal, this, &MainWindow::RefreshUnitPicker);
}

void MainWindow::RefreshUnitPicker()
{
    CboUnit->Refresh();
    PlaceUnitPicker();
}

// Between the last tab and the USB status box, as wide as its longest
// entry needs where there is room.
void MainWindow::PlaceUnitPicker()
{
    auto *label = findChild<QLabel *>(QStringLiteral("LblUnit"));
    if (!CboUnit || !label)
        return;
    const QTabBar *bar = TabStrip1->tabBar();
    const int tabsRight = bar->mapTo(this, bar->tabRect(bar->count() - 1).topRight()).x() + 4;
    const int right = TxtUSB->geometry().left() - 4;
    int text = 0;
    for (int i = 0; i < CboUnit->count(); ++i)
        text = qMax(text, CboUnit->fontMetrics().horizontalAdvance(CboUnit->itemText(i)));
    // The box around the longest entry as the style draws it: frame,
    // margins and the arrow, so that no entry is cut at its end.
    QStyleOptionComboBox option;
    option.initFrom(CboUnit);
    const int wanted = CboUnit->style()
                           ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                              QSize(text, CboUnit->fontMetrics().height()), CboUnit)
                           .width()
        + CboUnit->fontMetrics().averageCharWidth();
    const int labelWidth = label->fontMetrics().horizontalAdvance(label->text()) + 4;
    const int left = qMax(tabsRight, right - wanted - labelWidth);
    const QRect box = CboUnit->geometry();
    label->setGeometry(left, box.top(), labelWidth, box.height());
    CboUnit->setGeometry(left + labelWidth, box.top(), qMax(0, right - left - labelWidth), box.height());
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
        // The switch is said, naming the unit as the picker does.
        if (m_session->connected() && m_session->facts().place == place) {
            RefreshUnitPicker();
            const int entry = CboUnit->findData(place);
            statusLine->ShowMessage(Txt(615).arg(entry >= 0 ? CboUnit->itemText(entry) : place));
        }
        // The tab shown reads the new unit, as if it had been chosen again.
        QTimer::singleShot(0, this, [this] {
            if (CurrentTab > 0)
                TabClick(CurrentTab);
        });
    };
    m_session->Submit(std::move(op));
}
