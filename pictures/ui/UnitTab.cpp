#include "pictures/ui/UnitTab.h"

#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "info/UnitInfo.h"
#include "pictures/ui/ColumnFit.h"
#include "pictures/ui/ImageFit.h"
#include "pictures/ui/PictureDataLabels.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

#include <array>

using FormKit::Make;

UnitTab::UnitTab(UnitSession &session, UnitInfo &info, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_core(session, info)
    , AnimateDownload(m_core.fetch.AnimateDownload)
    , StopRequest(m_core.download.StopRequest)
    , PictureBusy(m_core.fetch.PictureBusy)
{
    BuildForm();
    Bind();
}

UnitTab::~UnitTab() = default;

void UnitTab::BuildForm()
{
    auto *numLabel = Make<QLabel>(this, QStringLiteral("LblNumFiles"), 120, 300, 1500, 255);
    numLabel->setText(Txt(126));
    TxtFileNumFiles = Make<QLineEdit>(this, QStringLiteral("TxtFileNumFiles"), 1680, 270, 735, 315);
    numLabel->setBuddy(TxtFileNumFiles);
    FormKit::ShowAsValue(TxtFileNumFiles);
    TxtFileNumFiles->setAlignment(Qt::AlignCenter);
    auto *protLabel = Make<QLabel>(this, QStringLiteral("LblProtFiles"), 120, 660, 1500, 255);
    protLabel->setText(Txt(223));
    TxtFileNumProtFiles = Make<QLineEdit>(this, QStringLiteral("TxtFileNumProtFiles"), 1680, 630, 735, 315);
    protLabel->setBuddy(TxtFileNumProtFiles);
    FormKit::ShowAsValue(TxtFileNumProtFiles);
    TxtFileNumProtFiles->setAlignment(Qt::AlignCenter);

    ListView1 = Make<QTreeWidget>(this, QStringLiteral("ListView1"), 120, 1080, 3255, 3240);
    ListView1->setRootIsDecorated(false);
    ListView1->setAccessibleName(Txt(122));
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list orders its rows itself (the core's sort), so that positions
    // in the widget and in the core stay the same.
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(true);

    const QStringList selNames = {QStringLiteral("CmdFileSelAll"), QStringLiteral("CmdFileSelProt"),
                                  QStringLiteral("CmdFileSelDoorO"), QStringLiteral("CmdFileSelDoorC"),
                                  QStringLiteral("CmdFileSelTopLight")};
    const QStringList selCaptions = {Txt(777), Txt(778), Txt(779),
                                     Txt(780), Txt(781)};
    for (int i = 0; i < selNames.size(); ++i) {
        m_selectButtons << Make<QPushButton>(this, selNames.at(i), 120 + i * 651, 4680, 651, 375);
        m_selectButtons.last()->setText(selCaptions.at(i));
    }

    CmdPrint = Make<QPushButton>(this, QStringLiteral("CmdPrint"), 120, 5160, 1000, 375);
    CmdPrint->setText(Txt(125));
    // Nothing to print until a picture has been shown or a tab chosen.
    CmdPrint->setEnabled(false);
    CmdCopy = Make<QPushButton>(this, QStringLiteral("CmdCopy"), 1200, 5160, 1100, 375);
    CmdCopy->setText(Txt(124));
    CmdGetPicStop = Make<QPushButton>(this, QStringLiteral("CmdGetPicStop"), 2380, 5160, 995, 375);
    CmdGetPicStop->setText(Txt(791));
    // The animation switch exists on the form but is never shown.
    CmdAnimate = Make<QPushButton>(this, QStringLiteral("CmdAnimate"), 2380, 5160, 995, 375);
    CmdAnimate->setText(Txt(129));
    CmdAnimate->setVisible(false);
    ProgPicDwnld = Make<QProgressBar>(this, QStringLiteral("ProgPicDwnld"), 120, 5580, 3255, 255);
    ProgPicDwnld->setTextVisible(false);
    ProgPicDwnld->setAccessibleName(Txt(308));
    ProgPicDwnld->setRange(0, 100);
    ProgPicDwnld->setValue(0);
    // Under the list, above the selection buttons.
    ChkSkipExisting = Make<QCheckBox>(this, QStringLiteral("ChkSkipExisting"), 120, 4380, 3255, 255);
    ChkSkipExisting->setText(Txt(792));
    ChkSkipExisting->setChecked(false);

    // The picture panel at 3450,240, 7183 x 5545, gives a row above and
    // below to the picture's data; the picture keeps its aspect, centred.
    const double height = 5545 - 2 * PictureDataLabels::RowTwips;
    const double width = height * 5460 / 4215;
    Image1 = Make<QLabel>(this, QStringLiteral("Image1"), 3450 + (7183 - width) / 2, 240 + PictureDataLabels::RowTwips,
                          width, height);
    m_image1 = new ImageFit(Image1);
    Image1->setAccessibleName(Txt(304));

    m_labels = new PictureDataLabels(Image1, PictureDataLabels::Names{
        "TxtCopyDate", "TxtCopyTime", "TxtCopyName", "TxtCopyTrigType", "TxtCopyTaxiNumber", "TxtCopyTaxiString",
        "TxtCopySerial"});
}

void UnitTab::Bind()
{
    connect(&m_core.list, &PictureList::RowsReset, this, &UnitTab::ShowRows);
    connect(&m_core.list, &PictureList::RowsAppended, this, &UnitTab::AppendRows);
    connect(&m_core.list, &PictureList::SelectionChanged, this, &UnitTab::ShowSelection);
    connect(&m_core.list, &PictureList::CountersChanged, this, &UnitTab::ShowCounters);
    connect(&m_core.list, &PictureList::FocusWanted, ListView1, [this] { ListView1->setFocus(); });
    connect(&m_core.list, &PictureList::ClosedChanged, this, &UnitTab::ShowRowStates);
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &UnitTab::TakeSelection);
    connect(ListView1, &QTreeWidget::itemClicked, this, &UnitTab::ListClicked);
    // Enter fetches the highlighted row, as a click does.
    ListView1->installEventFilter(this);
    connect(ListView1->header(), &QHeaderView::sectionClicked, &m_core.list, &PictureList::ColumnClick);

    connect(&m_core.display, &PictureDisplay::LabelsChanged, this, &UnitTab::ShowLabels);
    connect(&m_core.display, &PictureDisplay::ImageChanged, this, &UnitTab::ShowPicture);
    // Print prints what is shown: nothing to print while no picture is.
    connect(&m_core.display, &PictureDisplay::ImageChanged, this, [this] { CmdPrint->setEnabled(PictureShown()); });

    connect(&m_core.download, &PictureDownload::RunningChanged, this, &UnitTab::RunningChanged);
    connect(&m_core.download, &PictureDownload::ProgressChanged, this, [this](int value, int maximum) {
        ProgPicDwnld->setRange(0, qMax(1, maximum));
        ProgPicDwnld->setValue(qBound(0, value, qMax(1, maximum)));
        // The bar moves on when the row being fetched is done.
        if (m_running && m_runAt >= 0)
            m_runDone = m_runAt + 1;
        ShowRunCount();
    });
    connect(&m_core.list, &PictureList::SelectionChanged, this, &UnitTab::FollowRun);

    // In the order the buttons stand: All, Prot, Open, Close, Taxi.
    const std::array<void (PictureList::*)(), 5> selects = {
        &PictureList::CmdFileSelAll, &PictureList::CmdFileSelProt, &PictureList::CmdFileSelDoorO,
        &PictureList::CmdFileSelDoorC, &PictureList::CmdFileSelTopLight};
    for (size_t i = 0; i < selects.size(); ++i)
        connect(m_selectButtons.at(int(i)), &QPushButton::clicked, &m_core.list, selects[i]);
    connect(CmdCopy, &QPushButton::clicked, this, [this] {
        if (!m_core.download.CmdCopy())
            m_session.prompt().Message(m_core.download.Status);
    });
    connect(ChkSkipExisting, &QCheckBox::toggled, this, [this](bool on) { m_core.download.SkipExisting = on; });
    connect(CmdGetPicStop, &QPushButton::clicked, &m_core.download, &PictureDownload::CmdGetPicStop);
    connect(CmdAnimate, &QPushButton::clicked, this, [this] {
        m_core.download.CmdAnimate();
        CmdAnimate->setText(m_core.download.CmdAnimateCaption());
    });
}

void UnitTab::InitListView()
{
    ListView1->setColumnCount(4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << PictureList::ColumnHeader(c);
    ListView1->setHeaderLabels(headers);
    // Each column as wide as its entries need; the room left over is
    // shared in the columns' proportions of 8, 9, 9 and 3.
    if (!m_columns)
        m_columns = new ColumnFit(ListView1, QList<int>(std::begin(PictureList::ColumnWidth32),
                                                        std::end(PictureList::ColumnWidth32)));
    m_columns->Fit();
    ListView1->setFrameShape(QFrame::NoFrame);
}

void UnitTab::ReadPictureDirectory()
{
    m_core.directory.ReadPictureDirectory();
}

void UnitTab::ShowSplash(const QImage &splash)
{
    m_splash = splash;
    ShowPicture();
}

QImage UnitTab::ShownImage() const
{
    return m_core.display.ShowsDefault() ? m_splash : m_core.display.Image();
}

void UnitTab::ShowPicture()
{
    m_image1->Show(ShownImage());
}

void UnitTab::ShowLabels()
{
    m_labels->Show({&m_core.display.TxtCopyDate, &m_core.display.TxtCopyTime, &m_core.display.TxtCopyName,
                    &m_core.display.TxtCopyTrigType, &m_core.display.TxtCopyTaxiNumber, &m_core.display.TxtCopyTaxiString,
                    &m_core.display.TxtCopySerial});
}

void UnitTab::ShowRows()
{
    m_mirroring = true;
    ListView1->clear();
    m_mirroring = false;
    AppendRows(0, m_core.list.RowCount());
    ListView1->header()->setSortIndicatorShown(m_core.list.Sorted());
    if (m_core.list.Sorted())
        ListView1->header()->setSortIndicator(
            m_core.list.SortKey(), m_core.list.Order() == PictureList::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void UnitTab::AppendRows(int first, int count)
{
    QList<QTreeWidgetItem *> items;
    for (int i = first; i < first + count && i < m_core.list.RowCount(); ++i) {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << PictureList::ColumnText(m_core.list.Entry(i), c);
        items << new QTreeWidgetItem(texts);
    }
    m_mirroring = true;
    ListView1->addTopLevelItems(items);
    for (int i = first; i < first + items.size(); ++i)
        ListView1->topLevelItem(i)->setSelected(m_core.list.IsSelected(i));
    m_mirroring = false;
    if (!m_core.list.ClosedReason().isEmpty())
        ShowRowStates();
}

void UnitTab::ShowRowStates()
{
    const QString closed = m_core.list.ClosedReason();
    const QMap<QString, QString> &failed = m_core.download.FailedReasons;
    const QBrush grey = ListView1->palette().brush(QPalette::Disabled, QPalette::Text);
    const int n = qMin(ListView1->topLevelItemCount(), m_core.list.RowCount());
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        QString tip = closed;
        if (tip.isEmpty()) {
            const QString &number = m_core.list.Entry(i).FileNumber;
            if (failed.contains(number))
                tip = Txt(620).arg(number, failed.value(number));
        }
        for (int c = 0; c < item->columnCount(); ++c) {
            item->setToolTip(c, tip);
            item->setData(c, Qt::ForegroundRole, closed.isEmpty() ? QVariant() : QVariant(grey));
        }
    }
}

void UnitTab::ShowSelection()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    const int n = qMin(ListView1->topLevelItemCount(), m_core.list.RowCount());
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->isSelected() != m_core.list.IsSelected(i))
            item->setSelected(m_core.list.IsSelected(i));
    }
    m_mirroring = false;
}

void UnitTab::TakeSelection()
{
    if (m_mirroring)
        return;
    // A click during Copy Sel. would otherwise drop the rows still to come
    // from the run: the run's selection stays as it is.
    if (m_core.list.Copying()) {
        ShowSelection();
        return;
    }
    m_mirroring = true;
    const int n = qMin(ListView1->topLevelItemCount(), m_core.list.RowCount());
    for (int i = 0; i < n; ++i)
        m_core.list.SetSelected(i, ListView1->topLevelItem(i)->isSelected());
    m_mirroring = false;
}

void UnitTab::ShowCounters()
{
    TxtFileNumFiles->setText(m_core.list.TxtFileNumFiles);
    TxtFileNumProtFiles->setText(m_core.list.TxtFileNumProtFiles);
    if (m_core.list.ProtHighlighted)
        FormKit::SetBackColor(TxtFileNumProtFiles, QColor(255, 0, 0));
    else
        FormKit::ResetBackColor(TxtFileNumProtFiles);
}

void UnitTab::ListClicked()
{
    // A click on an empty place of the list has no row to show.
    if (!ListView1->currentItem() || !ListView1->currentItem()->isSelected())
        return;
    ShowRow(ListView1->indexOfTopLevelItem(ListView1->currentItem()));
}

void UnitTab::ShowRow(int row)
{
    if (row >= 0)
        m_core.download.ListClick(row);
}

bool UnitTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ListView1->currentItem()) {
            ShowRow(ListView1->indexOfTopLevelItem(ListView1->currentItem()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UnitTab::RunningChanged(bool running)
{
    if (running && !m_running) {
        m_runRows = m_core.list.SelectedRows();
        m_runAt = -1;
        m_runDone = 0;
        // STOP takes Copy Sel.'s place, under the pointer that started the
        // run, and the keys that started it.
        m_stopHome = CmdGetPicStop->geometry();
        CmdGetPicStop->setGeometry(CmdCopy->geometry());
        if (CmdCopy->hasFocus())
            CmdGetPicStop->setFocus(Qt::OtherFocusReason);
        ProgPicDwnld->setTextVisible(true);
    } else if (!running && m_running) {
        const bool stopFocused = CmdGetPicStop->hasFocus();
        CmdGetPicStop->setGeometry(m_stopHome);
        CmdCopy->setVisible(true);
        if (stopFocused)
            CmdCopy->setFocus(Qt::OtherFocusReason);
    }
    m_running = running;
    ShowRunCount();
    FollowRun();
    CmdCopy->setVisible(!running);
    // The run fetches the rows selected when it began: the selection
    // buttons would add rows to it or take them away behind its count.
    for (QPushButton *button : std::as_const(m_selectButtons))
        button->setEnabled(!running);
    // The switch tells how many rows the last run found on disk already.
    if (!running) {
        ChkSkipExisting->setText(SkipCaption(m_core.download.SkippedCount));
        ChkSkipExisting->setToolTip(m_core.download.Status);
    }
    if (!running)
        ShowRowStates();
    if (!running && m_core.download.FailedCount > 0)
        m_session.prompt().Message(m_core.download.Status);
}

void UnitTab::FollowRun()
{
    if (!m_running || !m_core.list.Copying())
        return;
    // The run takes each row off the selection as it starts on it; a row
    // that failed goes back on, behind the run.
    int at = m_runAt;
    while (at + 1 < m_runRows.size() && !m_core.list.IsSelected(m_runRows.at(at + 1)))
        ++at;
    if (at == m_runAt || at < 0)
        return;
    m_runAt = at;
    ShowRunCount();
    if (QTreeWidgetItem *item = ListView1->topLevelItem(m_runRows.at(at))) {
        ListView1->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        // In the middle of the list, whole, with the rows around it.
        ListView1->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
}

void UnitTab::ShowRunCount()
{
    if (m_runRows.isEmpty())
        return;
    ProgPicDwnld->setFormat(Txt(541).arg(m_runDone).arg(m_runRows.size()));
}

QString UnitTab::SkipCaption(int skipped)
{
    // With its count the caption says less, so that it stays whole.
    return skipped > 0 ? Txt(542).arg(skipped) : Txt(792);
}
