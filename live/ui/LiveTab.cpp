/*
 * Creates the Live Images tab's widgets at fixed positions and lists the ones that appear only in
 * test mode. The constructor makes the register panel before the live view, because the view is
 * handed the panel. It then calls BuildForm before Bind, because Bind reaches the controls through
 * the pointers BuildForm stores and by object name. A Bank row names the widgets of one register
 * column. EngineeringNames and BuildForm both walk the Banks table, so the names in the list and
 * the widgets they refer to stay the same.
 */
#include "live/ui/LiveTab.h"

#include "live/LiveView.h"
#include "live/VideoRegisterPanel.h"
#include "resources/FormKit.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <tuple>

using FormKit::ArrayName;
using FormKit::Make;

namespace {

// Widget names and captions for one register column; the object names built from box and value are
// the ones EngineeringNames lists.
struct Bank
{
    const char *box;     // check boxes Name_0 .. Name_7
    const char *value;   // value box
    const char *label;   // heading label
    const char *heading;
    // bits[7 - k] is the caption of bit k, so bits[0] labels bit 7 in the top row.
    const char *bits[8]; // captions, bit 7 first
};

// Rows run Port 9, 8, 3, 2, the same order as VideoRegisterPanel::Bank, because BindBank casts the
// row index straight to that enum.
const Bank Banks[] = {
    {"ticPort9", "TxtPort9", "Label1", "Port 9", {"BYPS", "PREF", "VBSS1", "VBSS0", "VBLB", "UPTCV", "APER1", "APER0"}},
    {"ticPort8", "TxtPort8", "Label2", "Port 8", {"AUFD", "FSEL", "EXFIL", "Check1", "VTRC", "HPLL", "VNOI1", "VNOI0"}},
    {"ticPort3", "TxtPort3", "Label4", "Port 3", {"Check1", "HLNRS", "VBSL", "WPOFF", "HOLDG", "GAFIX", "GAI28", "GAI18"}},
    {"ticPort2", "TxtPort2", "Label3", "Port 2", {"FUSE1", "FUSE0", "GUDL2", "GUDL1", "GUDL0", "MODE2", "MODE1", "MODE0"}},
};

}

// Built once, on the first call, in this order: eight check boxes and the value box for each bank,
// then Label1 to Label8, then the histogram, the slider boxes, the sliders, both load buttons and
// TxtInfo1. That makes 4 × 9 + 8 + 8 = 52 names. Picture1 and CmdGetPic are not among them, so
// they stay visible outside test mode.
const QStringList &LiveTab::EngineeringNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Bank &bank : Banks) {
            for (int k = 0; k < 8; ++k)
                list << ArrayName(QString::fromLatin1(bank.box), k);
            list << QString::fromLatin1(bank.value);
        }
        for (int i = 1; i <= 8; ++i)
            list << QStringLiteral("Label%1").arg(i);
        list << QStringLiteral("PicHistogram") << QStringLiteral("TxtADCbright") << QStringLiteral("TxtADCCont")
             << QStringLiteral("sldrADCbright") << QStringLiteral("sldrADCcont") << QStringLiteral("cmdLoadDefault")
             << QStringLiteral("cmdLoadTest") << QStringLiteral("TxtInfo1");
        return list;
    }();
    return names;
}

// m_panel is declared before m_view, so it is already constructed when the view takes a reference
// to it.
LiveTab::LiveTab(UnitSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_panel(new VideoRegisterPanel(session, this))
    , m_view(new LiveView(session, *m_panel, this))
{
    BuildForm();
    Bind();
}

// Positions and sizes are given to Make in twips at 15 per pixel, for example 353 * 15 for 353
// pixels. Widgets that must match pixel sizes are resized afterwards.
void LiveTab::BuildForm()
{
    // 353 x 273 and 265 x 105 pixels: the live picture drawn at double width, and the histogram.
    Picture1 = Make<QLabel>(this, QStringLiteral("Picture1"), 120, 240, 353 * 15, 273 * 15);
    // Pixels, not twips: the picture is shown and clicked pixel for pixel.
    Picture1->resize(353, 273);
    // No frame: the whole 352 x 272 picture fits the box from its corner.
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setAccessibleName(Txt(304));
    CmdGetPic = Make<QPushButton>(this, QStringLiteral("CmdGetPic"), 120, 4440, 1215, 495);
    CmdGetPic->setText(Txt(147));
    TxtInfo1 = Make<QLabel>(this, QStringLiteral("TxtInfo1"), 1440, 4500, 3900, 375);
    TxtInfo1->setAccessibleName(Txt(290));

    // The histogram is resized to exactly 265 × 105 pixels, the size of the image ShowPicture puts
    // into it.
    PicHistogram = Make<QLabel>(this, QStringLiteral("PicHistogram"), 5520, 3900, 265 * 15, 105 * 15);
    PicHistogram->resize(265, 105);
    PicHistogram->setFrameShape(QFrame::Box);
    PicHistogram->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PicHistogram->setAccessibleName(Txt(309));
    Make<QLabel>(this, QStringLiteral("Label5"), 5520, 5560, 900, 255)->setText(Txt(883));
    Make<QLabel>(this, QStringLiteral("Label6"), 9000, 5560, 900, 255)->setText(Txt(884));

    // The four columns are 1320 twips apart.
    const double bankLeft[] = {5520, 6840, 8160, 9480};
    for (int b = 0; b < 4; ++b) {
        const Bank &bank = Banks[b];
        const double left = bankLeft[b];
        auto *heading = Make<QLabel>(this, QString::fromLatin1(bank.label), left, 240, 1200, 255);
        heading->setText(QString::fromLatin1(bank.heading));
        // Rows are built top-down starting at bit 7: k = 7 sits at 495 and k = 0 at 495 + 7 × 255
        // = 2280. m_ticks is indexed by bit number, not by row.
        for (int k = 7; k >= 0; --k) {
            auto *tic = Make<QCheckBox>(this, ArrayName(QString::fromLatin1(bank.box), k), left, 495 + (7 - k) * 255, 1200, 255);
            tic->setText(QString::fromLatin1(bank.bits[7 - k]));
            m_ticks[static_cast<size_t>(b)][static_cast<size_t>(k)] = tic;
        }
        // The value box at 2550 sits just below the last check box, which ends at 2535. As the
        // heading's buddy, it takes focus from the heading's mnemonic.
        auto *value = Make<QLineEdit>(this, QString::fromLatin1(bank.value), left, 2550, 900, 315);
        value->setText(QStringLiteral("0"));
        heading->setBuddy(value);
        m_portBox[static_cast<size_t>(b)] = value;
    }

    // Two rows, brightness and contrast. The label is set 30 twips lower than the slider to line
    // up with it, and the same Txt id also becomes the value box's accessible name.
    for (const auto &[label, text, slider, box, top] :
         {std::tuple{"Label7", 890, "sldrADCbright", "TxtADCbright", 2940.0},
          std::tuple{"Label8", 891, "sldrADCcont", "TxtADCCont", 3300.0}}) {
        auto *l = Make<QLabel>(this, QString::fromLatin1(label), 5520, top + 30, 1100, 255);
        l->setText(Txt(text));
        auto *s = Make<QSlider>(this, QString::fromLatin1(slider), 6660, top, 2700, 315);
        l->setBuddy(s);
        s->setOrientation(Qt::Horizontal);
        // 0 to 255 matches the range of one 8-bit register value.
        s->setRange(0, 255);
        s->setSingleStep(1);
        s->setPageStep(5);
        auto *value = Make<QLineEdit>(this, QString::fromLatin1(box), 9480, top, 900, 315);
        // Same initial text as the panel's TxtADCbright and TxtADCCont, so the first Refresh
        // leaves these boxes unchanged.
        value->setText(QStringLiteral("Text4"));
        value->setAccessibleName(Txt(text));
    }
    // The loop's widget pointers go out of scope, so they are found again by object name; each
    // name must be unique among the tab's children.
    m_bright = findChild<QSlider *>(QStringLiteral("sldrADCbright"));
    m_contrast = findChild<QSlider *>(QStringLiteral("sldrADCcont"));
    m_brightBox = findChild<QLineEdit *>(QStringLiteral("TxtADCbright"));
    m_contrastBox = findChild<QLineEdit *>(QStringLiteral("TxtADCCont"));
    // The load buttons are not kept as members; Bind finds them by object name.
    Make<QPushButton>(this, QStringLiteral("cmdLoadDefault"), 1440, 4980, 1215, 375)->setText(Txt(885));
    Make<QPushButton>(this, QStringLiteral("cmdLoadTest"), 2760, 4980, 1215, 375)->setText(Txt(172));
}
