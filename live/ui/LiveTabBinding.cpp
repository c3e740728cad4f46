// The Live Images tab's controls bound to the live loop and the register panel.
#include "live/ui/LiveTab.h"

#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// A value box whose text is no register value: nothing is sent for it.
const QColor BadValueColor(255, 0, 0);

// setText never emits textEdited, the signal Bind connects, so panel updates cannot come back as
// typing. The blocker also silences textChanged for any other listener.
void SetText(QLineEdit *box, const QString &text)
{
    // Only real changes, so that a box being typed in keeps its cursor.
    if (box->text() != text) {
        const QSignalBlocker block(box);
        box->setText(text);
    }
}

}

// The view's signals drive the button caption, the status line and the pictures. The control
// signals go to the panel, and the panel's Changed signal comes back through Refresh.
void LiveTab::Bind()
{
    // m_view is the context object, so the connection ends if the view is destroyed before the
    // button.
    connect(CmdGetPic, &QPushButton::clicked, m_view, [this] { m_view->CmdGetPicClick(); });
    connect(m_view, &LiveView::StateChanged, CmdGetPic, [this] { CmdGetPic->setText(m_view->CmdGetPicCaption); });
    connect(m_view, &LiveView::StatusChanged, TxtInfo1, &QLabel::setText);
    connect(m_view, &LiveView::PictureDrawn, this, &LiveTab::ShowPicture);
    Picture1->installEventFilter(this);
    // StateChanged has not been emitted yet, so the caption is set once here.
    CmdGetPic->setText(m_view->CmdGetPicCaption);

    // Only operator moves reach the panel, because Refresh blocks the sliders while it sets them;
    // otherwise every refresh would mark the registers pending again.
    connect(m_bright, &QSlider::valueChanged, m_panel, &VideoRegisterPanel::SetBrightness);
    connect(m_contrast, &QSlider::valueChanged, m_panel, &VideoRegisterPanel::SetContrast);
    // textEdited fires only for typing, not for the text Refresh writes.
    connect(m_brightBox, &QLineEdit::textEdited, m_panel, &VideoRegisterPanel::SetBrightText);
    connect(m_contrastBox, &QLineEdit::textEdited, m_panel, &VideoRegisterPanel::SetContrastText);
    for (int b = 0; b < VideoRegisterPanel::BankCount; ++b)
        BindBank(b);
    connect(findChild<QPushButton *>(QStringLiteral("cmdLoadDefault")), &QPushButton::clicked, m_panel,
            [this] { m_panel->LoadDefaults(); });
    connect(findChild<QPushButton *>(QStringLiteral("cmdLoadTest")), &QPushButton::clicked, m_panel,
            [this] { m_panel->LoadTest(); });
    // Connected last, then run once, so the controls show the panel's starting state.
    connect(m_panel, &VideoRegisterPanel::Changed, this, &LiveTab::Refresh);
    Refresh();
}

// The int index becomes a panel Bank, which relies on the Banks table being in enum order. Check
// box k reports bit k.
void LiveTab::BindBank(int b)
{
    const auto bank = static_cast<VideoRegisterPanel::Bank>(b);
    const auto i = static_cast<size_t>(b);
    connect(m_portBox[i], &QLineEdit::textEdited, m_panel,
            [this, bank](const QString &text) { m_panel->SetPortText(bank, text); });
    for (int k = 0; k < 8; ++k)
        connect(m_ticks[i][static_cast<size_t>(k)], &QCheckBox::toggled, m_panel,
                [this, bank, k](bool checked) { m_panel->SetTick(bank, k, checked); });
}

// Copies the panel into the controls without passing anything back. Every control whose setter
// would emit is changed under a blocker or through SetText.
void LiveTab::Refresh()
{
    for (QSlider *s : {m_bright, m_contrast}) {
        const QSignalBlocker block(s);
        s->setValue(s == m_bright ? m_panel->sldrADCbright : m_panel->sldrADCcont);
    }
    SetText(m_brightBox, m_panel->TxtADCbright);
    SetText(m_contrastBox, m_panel->TxtADCCont);
    for (size_t b = 0; b < m_portBox.size(); ++b) {
        const RegisterBank &bank = m_panel->Ports[b];
        QLineEdit *box = m_portBox[b];
        SetText(box, bank.text);
        // A valid box loses the red colour and the tooltip only if a back colour was set. An
        // invalid one is painted and given the tooltip only once, while it is not already red.
        if (bank.valid()) {
            if (box->property("BackColor").isValid()) {
                FormKit::ResetBackColor(box);
                box->setToolTip(QString());
            }
        } else if (FormKit::BackColor(box) != BadValueColor) {
            FormKit::SetBackColor(box, BadValueColor);
            box->setToolTip(Txt(886).arg(bank.heading));
        }
        for (size_t k = 0; k < 8; ++k) {
            QCheckBox *tic = m_ticks[b][k];
            const QSignalBlocker block(tic);
            tic->setChecked(bank.ticks[k]);
        }
    }
}

// Runs on each PictureDrawn, turning the view's current picture and histogram images into pixmaps.
void LiveTab::ShowPicture()
{
    Picture1->setPixmap(QPixmap::fromImage(m_view->Picture));
    PicHistogram->setPixmap(QPixmap::fromImage(m_view->HistogramImage));
}

void LiveTab::ReadVideoRegisters()
{
    m_panel->ReadVideoRegisters();
}

// Takes left-button presses on Picture1 for the live view and consumes them. Other buttons and
// other events pass on to QWidget.
bool LiveTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // In picture pixels: the picture sits in the box's top left corner.
            m_view->Picture1Click(mouse->position().toPoint() - Picture1->contentsRect().topLeft());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
