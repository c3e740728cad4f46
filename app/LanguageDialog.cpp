/*
 * Builds the start-up language chooser from the string table. Each language is a block of
 * blockSize ids starting at 100, named by its first id. The list ends at a missing id or the name
 * "END". The remembered language picks the first row. Changing the row relabels the dialog from
 * that block (offsets 5, 10 and 11), and OK makes the block the table's base and stores its name.
 */
#include "app/LanguageDialog.h"

#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

LanguageDialog::LanguageDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LanguageDialog"));
    setWindowTitle(QStringLiteral("Vimbrola"));
    LblLanguage = new QLabel(this);
    LblLanguage->setObjectName(QStringLiteral("LblLanguage"));
    LstLan = new QListWidget(this);
    LstLan->setObjectName(QStringLiteral("LstLan"));
    CmdOK = new QPushButton(this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    LblLanguage->setBuddy(LstLan);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblLanguage);
    layout->addWidget(LstLan);
    layout->addLayout(buttons);

    const StringTable &table = StringTable::instance();
    // A missing setting means English.
    const QString wanted = OpenSettings()->value(QStringLiteral("Settings/Language"), QStringLiteral("English")).toString();
    const int z = table.blockSize();
    // Steps one block at a time; with a block size of 700, the names are read from ids 100, 800,
    // 1500 and so on.
    for (int a = 100; a <= 65535 && table.contains(a) && table.raw(a) != QLatin1String("END"); a += z) {
        LstLan->addItem(table.raw(a));
        // If no name matches, m_base stays 0 until a row is set below.
        if (table.raw(a) == wanted)
            m_base = a;
    }
    // These captions come from the first block until a row is selected.
    LblLanguage->setText(table.raw(105));
    CmdOK->setText(table.raw(110));
    CmdCancel->setText(table.raw(111));

    connect(LstLan, &QListWidget::currentRowChanged, this, &LanguageDialog::SelectionChanged);
    connect(CmdOK, &QPushButton::clicked, this, &LanguageDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &LanguageDialog::reject);
    LstLan->installEventFilter(this);

    // A remembered language that is no longer listed selects the first one.
    const int row = static_cast<int>(std::lround(static_cast<double>(m_base - 100) / z));
    if (LstLan->count() > 0)
        LstLan->setCurrentRow(qBound(0, row, LstLan->count() - 1));

    setFixedSize(sizeHint().expandedTo(QSize(260, 200)));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormKit::CrispFrames(this);
}

void LanguageDialog::SelectionChanged()
{
    const int index = LstLan->currentRow();
    if (index < 0)
        return;
    const StringTable &table = StringTable::instance();
    // Inverse of the row formula: row 2 with a block size of 700 gives 1500.
    m_base = table.blockSize() * index + 100;
    LblLanguage->setText(table.raw(m_base + 5));
    CmdOK->setText(table.raw(m_base + 10));
    CmdCancel->setText(table.raw(m_base + 11));
}

bool LanguageDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Gaining focus reapplies the current row's block.
    if (watched == LstLan && event->type() == QEvent::FocusIn)
        SelectionChanged();
    return QDialog::eventFilter(watched, event);
}

void LanguageDialog::accept()
{
    // With no row selected, OK still closes the dialog but leaves the language and the setting
    // unchanged.
    if (LstLan->currentItem()) {
        StringTable::instance().setLanguageBase(m_base);
        OpenSettings()->setValue(QStringLiteral("Settings/Language"), LstLan->currentItem()->text());
    }
    QDialog::accept();
}
