// The Update tab's widgets bound to the firmware update: the display state
// flows into the widgets, clicks run the operations.
#include "firmware/ui/UpdateTab.h"

#include "device/UnitSession.h"
#include "info/UnitInfo.h"
#include "info/UpdateInfo.h"
#include "resources/FormKit.h"

#include <QLineEdit>
#include <QFont>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

void UpdateTab::Bind()
{
    UpdateDisplay &d = m_update.display();
    connect(&d, &UpdateDisplay::TextChanged, this, &UpdateTab::ShowText);
    connect(&d, &UpdateDisplay::GroupChanged, this, &UpdateTab::ShowGroup);
    connect(&d, &UpdateDisplay::ListChanged, this, &UpdateTab::ShowList);
    connect(&d, &UpdateDisplay::ListIndexChanged, this, &UpdateTab::ShowListIndex);
    connect(&d, &UpdateDisplay::ProgressChanged, this, &UpdateTab::ShowProgress);
    connect(&d, &UpdateDisplay::ProgStateChanged, this, &UpdateTab::ShowProgState);

    // The operator's choice in the list; the display's own changes to the
    // list come with the widget's signals blocked.
    connect(LstFirmware, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && !m_update.Busy())
            m_update.catalogue().SelectIndex(row);
    });
    connect(CmdLoadSel, &QPushButton::clicked, this, [this] { Run([this] { m_update.LoadSelected(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { Run([this] { m_update.ProgramFromCard(); }); });
    m_runControls = {LstFirmware, CmdLoadSel, Command1};
    connect(&m_update, &FirmwareUpdate::RunningChanged, this, [this](bool running) { SetRunControlsEnabled(!running); });

    ShowGroup(d.Qv3GroupVisible());
    ShowList();
    ShowProgress(d.ProgressValue(), d.ProgressMax());
}

void UpdateTab::Attach(UnitInfo &info, UpdateInfo &updateInfo)
{
    m_info = &info;
    m_updateInfo = &updateInfo;
    m_update.serial().Attach(&info);
    connect(&info, &UnitInfo::Changed, this, &UpdateTab::ShowUnitVersion);
    connect(&updateInfo, &UpdateInfo::Changed, this, &UpdateTab::ShowUpdateInfo);
    connect(&info, &QObject::destroyed, this, [this] { m_update.serial().Attach(nullptr); });
}

void UpdateTab::BindTestTab(QWidget *testTab)
{
    if (!testTab)
        return;
    m_tstProgState = testTab->findChild<QLineEdit *>(QStringLiteral("tstProgState"));
    if (auto *loader = testTab->findChild<QPushButton *>(QStringLiteral("cmdDnldBootLoader"))) {
        connect(loader, &QPushButton::clicked, this, [this] { Run([this] { m_update.CopyLoader(); }); });
        m_runControls << loader;
    }
    if (auto *firmware = testTab->findChild<QPushButton *>(QStringLiteral("cmdDnldFirmware"))) {
        connect(firmware, &QPushButton::clicked, this, [this] { Run([this] { m_update.CopyFirmware(); }); });
        m_runControls << firmware;
    }
}

void UpdateTab::ReadUpdateInfo()
{
    // The unit is busy with a run (whose waits let this tab be chosen
    // again): its replies now are progress reports, not answers.
    if (m_updateInfo && !m_update.Busy())
        m_updateInfo->ReadUpdateInfo();
}

void UpdateTab::FillFirmwareList()
{
    if (!m_update.Busy())
        m_update.TabSelected();
}

void UpdateTab::Run(const std::function<void()> &operation)
{
    // The run may wait its turn behind other work: its controls are
    // disabled from when it starts to when it ends (RunningChanged).
    if (!m_update.Busy())
        operation();
}

void UpdateTab::SetRunControlsEnabled(bool enabled)
{
    for (QWidget *w : std::as_const(m_runControls))
        if (w)
            w->setEnabled(enabled);
}

void UpdateTab::ShowText(const QString &box, const QString &text)
{
    if (box == QLatin1String("txtProgState") || box == QLatin1String("tstProgState"))
        return;  // with their colour, by ShowProgState
    if (auto *w = findChild<QLineEdit *>(box))
        w->setText(text);
}

void UpdateTab::ShowGroup(bool qv3)
{
    for (QWidget *w : std::as_const(m_zk4500Group))
        w->setVisible(!qv3);
    for (QWidget *w : std::as_const(m_qv3Group))
        w->setVisible(qv3);
}

void UpdateTab::ShowList()
{
    const QSignalBlocker block(LstFirmware);
    LstFirmware->clear();
    const UpdateDisplay &d = m_update.display();
    LstFirmware->addItems(d.LstFirmware());
    // A file the unit should not get stays choosable, but reads greyed and
    // italic and says why, before anything is loaded.
    for (int i = 0; i < LstFirmware->count(); ++i) {
        const QString note = d.ListNote(i);
        if (note.isEmpty())
            continue;
        QListWidgetItem *item = LstFirmware->item(i);
        item->setToolTip(note);
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
        item->setData(Qt::AccessibleDescriptionRole, note);
    }
    ShowListIndex(d.ListIndex());
}

void UpdateTab::ShowListIndex(int index)
{
    const QSignalBlocker block(LstFirmware);
    LstFirmware->setCurrentRow(index);
    if (index < 0)
        LstFirmware->clearSelection();
}

void UpdateTab::ShowProgress(int value, int maximum)
{
    // A range of 0 to 0 would turn the bar into a busy indicator.
    ProgressBar->setRange(0, qMax(1, maximum));
    ProgressBar->setValue(value);
}

void UpdateTab::ShowProgState(const QString &text, const QColor &colour)
{
    for (QLineEdit *box : {txtProgState, m_tstProgState.data()}) {
        if (!box)
            continue;
        box->setText(text);
        FormKit::SetBackColor(box, colour);
    }
}

void UpdateTab::ShowUnitVersion()
{
    if (!m_info)
        return;
    // Without a unit its columns stay empty rather than show the exchange's
    // "No USB" (or pieces of it) as versions and sums.
    const bool unit = m_session.connected();
    UpdateDisplay &d = m_update.display();
    d.SetText(QStringLiteral("TxtFwCur"), unit ? m_info->TxtFwCur : QString());
    d.SetText(QStringLiteral("txtVERQV3"), unit ? m_info->txtVERQV3 : QString());
}

void UpdateTab::ShowUpdateInfo()
{
    if (!m_updateInfo)
        return;
    const UpdateInfo &u = *m_updateInfo;
    UpdateDisplay &d = m_update.display();
    ShowUnitVersion();
    if (!m_session.connected()) {
        for (const char *box : {"txtUnitCsum", "txtUnitCsum3", "txtUnitCsum4", "txtCSUMQV3BOOTSD", "txtCSUMQV3FWSD",
                                "txtVERQV3SD"})
            d.SetText(QString::fromLatin1(box), QString());
        d.ShowGroupFor(u.Qv3SetVisible ? UnitMode::Qv3 : UnitMode::Zk4500s);
        return;
    }
    d.SetText(QStringLiteral("txtUnitCsum3"), u.txtUnitCsum3);
    d.SetText(QStringLiteral("txtUnitCsum4"), u.txtUnitCsum4);
    d.SetText(QStringLiteral("txtCSUMQV3BOOTSD"), u.txtCSUMQV3BOOTSD);
    d.SetText(QStringLiteral("txtCSUMQV3FWSD"), u.txtCSUMQV3FWSD);
    d.SetText(QStringLiteral("txtVERQV3SD"), u.txtVERQV3SD);
    d.ShowGroupFor(u.Qv3SetVisible ? UnitMode::Qv3 : UnitMode::Zk4500s);
}
