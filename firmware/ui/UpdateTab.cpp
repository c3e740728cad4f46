/*
 * Builds the Update tab's widgets at fixed positions in form units: the firmware list, the two
 * load buttons, the progress bar and state box, the ZK4500 group of current and selected version
 * and checksum boxes, and the QV3 grid of unit, card and file values. Each widget is made under
 * its control name, the same names the display state uses for its boxes. The ZK4500 and QV3
 * widgets are collected into two lists, one per model.
 */
#include "firmware/ui/UpdateTab.h"

#include "resources/FormKit.h"
#include "resources/StringTable.h"
#include "resources/WrapButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using FormKit::Make;

// Pairs in row order, unit box then file box: version, whole sum, third block, fourth block.
// BuildForm takes index 2*row for the unit column and 2*row+1 for the file column.
const QStringList &UpdateTab::Zk4500Names()
{
    static const QStringList names = {
        QStringLiteral("TxtFwCur"), QStringLiteral("TxtFwSel"), QStringLiteral("txtUnitCsum"),
        QStringLiteral("txtFileCsum"), QStringLiteral("txtUnitCsum3"), QStringLiteral("txtFileCsum3blk"),
        QStringLiteral("txtUnitCsum4"), QStringLiteral("txtFileCsum4blk")};
    return names;
}

const QStringList &UpdateTab::Qv3Names()
{
    // Row-major, three per row (version, firmware, boot loader) across the columns unit, card,
    // file; BuildForm reads index 3*r+c.
    static const QStringList names = {
        QStringLiteral("txtVERQV3"), QStringLiteral("txtVERQV3SD"), QStringLiteral("txtVERQV3FILE"),
        QStringLiteral("txtCSUMQV3FW"), QStringLiteral("txtCSUMQV3FWSD"), QStringLiteral("txtCSUMQV3FWFILE"),
        QStringLiteral("txtCSUMQV3BOOT"), QStringLiteral("txtCSUMQV3BOOTSD"), QStringLiteral("txtCSUMQV3BOOTFILE")};
    return names;
}

QLineEdit *UpdateTab::Display(const QString &name, double left, double top, QList<QWidget *> *group)
{
    // Every value box has the same size, 1455 by 375, and is added to the caller's group before it
    // is styled.
    auto *box = Make<QLineEdit>(this, name, left, top, 1455, 375);
    *group << box;
    FormKit::ShowAsValue(box);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = box->font();
    f.setBold(true);
    f.setPointSize(12);
    box->setFont(f);
    return box;
}

UpdateTab::UpdateTab(UnitSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_update(session)
{
    BuildForm();
    Bind();
}

void UpdateTab::BuildForm()
{
    LstFirmware = Make<QListWidget>(this, QStringLiteral("LstFirmware"), 120, 240, 3615, 3855);
    LstFirmware->setToolTip(Txt(820));
    LstFirmware->setAccessibleName(Txt(301));
    CmdLoadSel = Make<WrapButton>(this, QStringLiteral("CmdLoadSel"), 120, 4200, 1755, 495);
    CmdLoadSel->setText(Txt(171));
    CmdLoadSel->setToolTip(Txt(821));
    Command1 = Make<WrapButton>(this, QStringLiteral("Command1"), 1980, 4200, 1755, 495);
    Command1->setText(Txt(822));
    Command1->setToolTip(Txt(821));
    ProgressBar = Make<QProgressBar>(this, QStringLiteral("ProgressBar"), 120, 4800, 10455, 255);
    // 55 matches UpdateDisplay's starting maximum, so the bar and the display state agree until a
    // card copy sets a new range.
    ProgressBar->setRange(0, 55);
    ProgressBar->setValue(0);
    ProgressBar->setAccessibleName(Txt(310));
    txtProgState = Make<QLineEdit>(this, QStringLiteral("txtProgState"), 120, 5160, 3615, 375);
    txtProgState->setReadOnly(true);
    txtProgState->setAlignment(Qt::AlignCenter);
    txtProgState->setAccessibleName(Txt(290));

    // The ZK4500 group: current (unit) and selected (file) columns.
    auto zkLabel = [this](const QString &name, double left, double top, double width, double height, const QString &text) {
        auto *label = Make<QLabel>(this, name, left, top, width, height);
        label->setText(text);
        m_zk4500Group << label;
    };
    zkLabel(QStringLiteral("LblCurFWV"), 5760, 240, 2000, 435, Txt(173));
    zkLabel(QStringLiteral("LblSelFWV"), 7800, 240, 2000, 435, Txt(174));
    // The version row, then "Checksums" heading the three checksum rows,
    // each named beside its boxes.
    auto rowTop = [](int row) { return 720 + row * 435 + (row > 0 ? 300 : 0); };
    // The heading at 1155 fits in the 300 gap after the version row: row 1 starts at
    // 720+435+300=1455.
    zkLabel(QStringLiteral("LblChecksums"), 3960, 1155, 1700, 255, Txt(224));
    const int csumNames[] = {834, 835, 836};
    // Labels sit 60 below their row's boxes; row 3 gives 720+1305+300+60=2385.
    for (int row = 1; row < 4; ++row)
        zkLabel(QStringLiteral("LblCsumRow_%1").arg(row), 3960, rowTop(row) + 60, 1700, 255,
                Txt(csumNames[row - 1]));
    const QStringList zk = Zk4500Names();
    // Read out as "Current Firmware Version" and "Current Firmware Version: Checksums Whole".
    const int csumRows[] = {0, 834, 835, 836};
    // Row 0 is the version row with no suffix; rows 1 to 3 append text 837 filled with the row's
    // checksum name, so index 0 of csumRows is never read.
    for (int row = 0; row < 4; ++row) {
        const QString rowName = row == 0 ? QString() : Txt(837).arg(Txt(csumRows[row]));
        Display(zk.at(2 * row), 5760, rowTop(row), &m_zk4500Group)->setAccessibleName(Txt(173) + rowName);
        Display(zk.at(2 * row + 1), 7800, rowTop(row), &m_zk4500Group)->setAccessibleName(Txt(174) + rowName);
    }

    // The QV3 grid: rows version, firmware, boot loader; columns unit, card, file.
    const int columns[] = {838, 839, 840};
    const int rows[] = {841, 842, 843};
    for (int c = 0; c < 3; ++c) {
        // Columns step 1560 from 5760, the same as the boxes below, which are 1455 wide and leave
        // 105 between them.
        auto *label = Make<QLabel>(this, QStringLiteral("LblQV3Col_%1").arg(c), 5760 + c * 1560, 2730, 1455, 255);
        label->setText(Txt(columns[c]));
        m_qv3Group << label;
    }
    const QStringList qv3 = Qv3Names();
    for (int r = 0; r < 3; ++r) {
        auto *label = Make<QLabel>(this, QStringLiteral("LblQV3Row_%1").arg(r), 3960, 3060 + r * 435, 1700, 255);
        label->setText(Txt(rows[r]));
        m_qv3Group << label;
        // Box names come from index 3*r+c of Qv3Names, so that list's order decides which box
        // lands in which cell; accessible names read column then row.
        for (int c = 0; c < 3; ++c)
            Display(qv3.at(3 * r + c), 5760 + c * 1560, 3000 + r * 435, &m_qv3Group)
                ->setAccessibleName(Txt(columns[c]) + QLatin1Char(' ') + Txt(rows[r]));
    }

    // Placed beside the state box, 6615 wide and 735 high, with word wrap so text 844 can run over
    // several lines.
    auto *explanation = Make<QLabel>(this, QStringLiteral("lblCSUMTxt"), 3960, 5100, 6615, 735);
    explanation->setWordWrap(true);
    explanation->setText(Txt(844));
}
