#include "firmware/ui/UpdateTab.h"

#include "resources/FormKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using FormKit::Make;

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
    static const QStringList names = {
        QStringLiteral("txtVERQV3"), QStringLiteral("txtVERQV3SD"), QStringLiteral("txtVERQV3FILE"),
        QStringLiteral("txtCSUMQV3FW"), QStringLiteral("txtCSUMQV3FWSD"), QStringLiteral("txtCSUMQV3FWFILE"),
        QStringLiteral("txtCSUMQV3BOOT"), QStringLiteral("txtCSUMQV3BOOTSD"), QStringLiteral("txtCSUMQV3BOOTFILE")};
    return names;
}

QLineEdit *UpdateTab::Display(const QString &name, double left, double top)
{
    auto *box = Make<QLineEdit>(this, name, left, top, 1455, 375);
    box->setEnabled(false);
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
    LstFirmware->setToolTip(QStringLiteral("Lists all valid firmware files in application directory"));
    CmdLoadSel = Make<QPushButton>(this, QStringLiteral("CmdLoadSel"), 120, 4200, 1755, 495);
    CmdLoadSel->setText(QStringLiteral("Load Selected"));
    CmdLoadSel->setToolTip(QStringLiteral("Loads the firmware version selected"));
    Command1 = Make<QPushButton>(this, QStringLiteral("Command1"), 1980, 4200, 1755, 495);
    Command1->setText(QStringLiteral("Program UNIT form CARD"));
    Command1->setToolTip(QStringLiteral("Loads the firmware version selected"));
    ProgressBar = Make<QProgressBar>(this, QStringLiteral("ProgressBar"), 120, 4800, 10455, 255);
    ProgressBar->setRange(0, 55);
    ProgressBar->setValue(0);
    txtProgState = Make<QLineEdit>(this, QStringLiteral("txtProgState"), 120, 5160, 3615, 375);
    txtProgState->setReadOnly(true);
    txtProgState->setAlignment(Qt::AlignCenter);

    // The ZK4500 group: current (unit) and selected (file) columns.
    auto zkLabel = [this](const QString &name, double left, double top, double width, double height, const QString &text) {
        auto *label = Make<QLabel>(this, name, left, top, width, height);
        label->setText(text);
        m_zk4500Group << label;
    };
    zkLabel(QStringLiteral("LblCurFWV"), 5760, 240, 2000, 435, QStringLiteral("Current Firmware Version"));
    zkLabel(QStringLiteral("LblSelFWV"), 7800, 240, 2000, 435, QStringLiteral("Selected Firmware Version"));
    zkLabel(QStringLiteral("LblChecksums"), 3960, 1200, 1700, 255, QStringLiteral("Checksums"));
    zkLabel(QStringLiteral("LblCsumRows"), 3960, 1560, 1700, 1215, QStringLiteral("Whole\nFirst 48K\nRest"));
    const QStringList zk = Zk4500Names();
    for (int row = 0; row < 4; ++row) {
        m_zk4500Group << Display(zk.at(2 * row), 5760, 720 + row * 435);
        m_zk4500Group << Display(zk.at(2 * row + 1), 7800, 720 + row * 435);
    }

    // The QV3 grid: rows version, firmware, boot loader; columns unit, card, file.
    const char *columns[] = {"UNIT", "CARD", "FILE"};
    const char *rows[] = {"Version", "Firmware", "Bootloader"};
    for (int c = 0; c < 3; ++c) {
        auto *label = Make<QLabel>(this, QStringLiteral("LblQV3Col_%1").arg(c), 5760 + c * 1560, 2760, 1455, 255);
        label->setText(QString::fromLatin1(columns[c]));
        m_qv3Group << label;
    }
    const QStringList qv3 = Qv3Names();
    for (int r = 0; r < 3; ++r) {
        auto *label = Make<QLabel>(this, QStringLiteral("LblQV3Row_%1").arg(r), 3960, 3060 + r * 435, 1700, 255);
        label->setText(QString::fromLatin1(rows[r]));
        m_qv3Group << label;
        for (int c = 0; c < 3; ++c)
            m_qv3Group << Display(qv3.at(3 * r + c), 5760 + c * 1560, 3000 + r * 435);
    }

    auto *explanation = Make<QLabel>(this, QStringLiteral("lblCSUMTxt"), 3960, 5160, 6615, 615);
    explanation->setWordWrap(true);
    explanation->setText(QStringLiteral(
        "With the ZK4500 the selected Firmware file is downloaded directly into the flash of the ZK4500. "
        "With the QV3 there are two files, the Boot Loader and the Firmware, these are both coppied to the SD Card, "
        "then if copy successful they will be programmed into the Flash"));
}
