#include "pictures/ui/UnitTab.h"

#include "resources/FormKit.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

using FormKit::Make;

UnitTab::UnitTab(DeviceLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
{
    auto *numLabel = Make<QLabel>(this, QStringLiteral("LblNumFiles"), 120, 300, 1500, 255);
    numLabel->setText(QStringLiteral("Number of Files"));
    TxtFileNumFiles = Make<QLineEdit>(this, QStringLiteral("TxtFileNumFiles"), 1680, 270, 735, 315);
    TxtFileNumFiles->setReadOnly(true);
    TxtFileNumFiles->setAlignment(Qt::AlignCenter);
    auto *protLabel = Make<QLabel>(this, QStringLiteral("LblProtFiles"), 120, 660, 1500, 255);
    protLabel->setText(QStringLiteral("Protected Files"));
    TxtFileNumProtFiles = Make<QLineEdit>(this, QStringLiteral("TxtFileNumProtFiles"), 1680, 630, 735, 315);
    TxtFileNumProtFiles->setReadOnly(true);
    TxtFileNumProtFiles->setAlignment(Qt::AlignCenter);

    ListView1 = Make<QTreeWidget>(this, QStringLiteral("ListView1"), 120, 1080, 3255, 3540);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->setSortingEnabled(true);

    const QStringList selNames = {QStringLiteral("CmdFileSelAll"), QStringLiteral("CmdFileSelProt"),
                                  QStringLiteral("CmdFileSelDoorO"), QStringLiteral("CmdFileSelDoorC"),
                                  QStringLiteral("CmdFileSelTopLight")};
    const QStringList selCaptions = {QStringLiteral("&All"), QStringLiteral("&Prot"), QStringLiteral("&Open"),
                                     QStringLiteral("&Close"), QStringLiteral("&Taxi")};
    for (int i = 0; i < selNames.size(); ++i)
        Make<QPushButton>(this, selNames.at(i), 120 + i * 651, 4680, 651, 375)->setText(selCaptions.at(i));

    CmdPrint = Make<QPushButton>(this, QStringLiteral("CmdPrint"), 120, 5160, 1000, 375);
    CmdPrint->setText(QStringLiteral("&Print"));
    CmdCopy = Make<QPushButton>(this, QStringLiteral("CmdCopy"), 1200, 5160, 1100, 375);
    CmdCopy->setText(QStringLiteral("&Copy Sel."));
    CmdGetPicStop = Make<QPushButton>(this, QStringLiteral("CmdGetPicStop"), 2380, 5160, 995, 375);
    CmdGetPicStop->setText(QStringLiteral("STOP"));
    // The animation switch exists on the form but is never shown.
    CmdAnimate = Make<QPushButton>(this, QStringLiteral("CmdAnimate"), 2380, 5160, 995, 375);
    CmdAnimate->setText(QStringLiteral("&Animate"));
    CmdAnimate->setVisible(false);
    ProgPicDwnld = Make<QProgressBar>(this, QStringLiteral("ProgPicDwnld"), 120, 5520, 3255, 255);
    ProgPicDwnld->setTextVisible(false);

    Image1 = Make<QLabel>(this, QStringLiteral("Image1"), 3450, 240, 7183, 5545);
    Image1->setScaledContents(true);

    // The picture's data is written over the picture's edges.
    struct Field { const char *name; double left, top; };
    const Field fields[] = {
        {"TxtCopyDate", 3570, 360}, {"TxtCopyTime", 5070, 360}, {"TxtCopyName", 6570, 360},
        {"TxtCopyTrigType", 3570, 4800}, {"TxtCopyTaxiNumber", 3570, 5040},
        {"TxtCopyTaxiString", 6570, 5040}, {"TxtCopySerial", 3570, 5280},
    };
    for (const Field &f : fields) {
        auto *label = Make<QLabel>(this, QString::fromLatin1(f.name), f.left, f.top, 2900, 240);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void UnitTab::ShowSplash(const QImage &splash)
{
    Image1->setPixmap(QPixmap::fromImage(splash));
}
