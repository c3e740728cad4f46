/*
 * Puts the main window's tab titles, control captions and tool tips into the chosen language from
 * the string table. Two tables map form names to text numbers. Each control is looked up by name
 * under root, and a name with no control is skipped. ApplyCaptions titles the tabs, sets the
 * captions, and then calls ApplyToolTips, which sets the controls' and tabs' tool tips.
 */
#include "app/Captions.h"

#include "resources/StringTable.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

struct Entry
{
    const char *name;
    int text;  // text number; 0 for a fixed text
    // Read only when text is 0; every entry in both tables shown gives a text number.
    const char *fixed = nullptr;
};

const Entry CaptionTable[] = {
    {"Frame1_0", 122}, {"Frame1_1", 128}, {"Frame1_2", 131}, {"Frame1_3", 146},
    {"Frame1_4", 151}, {"Frame1_5", 167}, {"Frame1_6", 172},
    {"CmdFileSelAll", 777}, {"CmdFileSelProt", 778}, {"CmdFileSelDoorO", 779},
    {"CmdFileSelDoorC", 780}, {"CmdFileSelTopLight", 781},
    {"CmdCopy", 124}, {"CmdPrint", 125}, {"LblNumFiles", 126}, {"CmdBrPrint", 130},
    {"LblHWInfo", 132}, {"LblCPU", 133}, {"LblCPUVer", 134}, {"LblADCVer", 135}, {"LblFWflID", 136},
    {"LblSTflID", 137}, {"LblPCBver", 138}, {"LblSftCon", 139}, {"LblSerNum", 140}, {"LblFrmVer", 141},
    {"LblTimeDate", 142}, {"LblConfigInfo", 143}, {"LblTaxiNum", 144}, {"LblTaxiNum1", 144},
    {"LblUsertxt", 145}, {"LblUsertxt1", 145}, {"LblProtFiles", 223}, {"LblDoorOpens", 152},
    {"LblDoorClose", 153}, {"LblEmergency", 155}, {"LblMeterButt", 156},
    {"LblToplightOn", 782}, {"LblToplightOff", 783},
    {"LblDelay", 160}, {"LblInter", 161}, {"LblPics", 162}, {"CmdLoadSel", 171}, {"LblCurFWV", 173},
    {"LblSelFWV", 174}, {"LblCamV", 176}, {"LblBatV", 177}, {"LblDebugWindow", 179}, {"LblDbgInfo", 180},
    {"CmdWriteToFile", 214}, {"CmdImportConfig", 227}, {"CmdWriteUnit", 216}, {"CmdReadUnit", 217},
    {"CmdRemoveFile", 218}, {"LblChecksums", 224}, {"LblProtInfo", 221},
    {"CmdBrExport", 341},
};

const Entry ToolTipTable[] = {
    {"TxtFileNumFiles", 250}, {"TxtFileNumProtFiles", 251}, {"ListView1", 252}, {"CmdFileSelAll", 253},
    {"CmdFileSelProt", 254}, {"CmdCopy", 255}, {"CmdPrint", 256}, {"ProgPicDwnld", 257}, {"Image1", 258},
    {"TxtUSB", 267}, {"CmdOFF", 268}, {"Dir1", 270}, {"Drive1", 271}, {"CmdBrPrint", 272}, {"File1", 273},
    {"Image2", 274}, {"CmdWriteToFile", 280}, {"CmdImportConfig", 287}, {"CmdRemoveFile", 282},
    {"CmdWriteUnit", 283}, {"CmdReadUnit", 284}, {"txtNeedUpdate", 285},
};

QString TextOf(const Entry &e)
{
    // A nonzero text number wins over fixed, so fixed matters only for entries with text 0.
    return e.text ? Txt(e.text) : QString::fromLatin1(e.fixed);
}

}

namespace Captions {

void SetCaption(QWidget *w, const QString &text)
{
    // Tried in this order; a widget of none of these four kinds keeps its text.
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *frame = qobject_cast<QGroupBox *>(w))
        frame->setTitle(text);
    else if (auto *box = qobject_cast<QLineEdit *>(w))
        box->setText(text);
}

void ApplyCaptions(QWidget *root, QTabWidget *tabs)
{
    // Tab i gets text 115 + i, so the first tab gets 115 and the seventh gets 121. The count check
    // keeps a strip with fewer tabs in range.
    for (int i = 0; i < 7 && i < tabs->count(); ++i)
        tabs->setTabText(i, Txt(115 + i));
    // findChild searches recursively and returns one match per name. LblTaxiNum and LblTaxiNum1,
    // like LblUsertxt and LblUsertxt1, share a text number, so both controls show the same words.
    for (const Entry &e : CaptionTable)
        if (QWidget *w = root->findChild<QWidget *>(QString::fromLatin1(e.name)))
            SetCaption(w, TextOf(e));
    ApplyToolTips(root, tabs);
}

void ApplyToolTips(QWidget *root, QTabWidget *tabs)
{
    for (const Entry &e : ToolTipTable) {
        if (QWidget *w = root->findChild<QWidget *>(QString::fromLatin1(e.name)))
            w->setToolTip(TextOf(e));
    }
    // Tab tool tips follow the same pattern from text 260: the first tab gets 260 and the seventh
    // gets 266.
    for (int i = 0; i < 7 && i < tabs->count(); ++i)
        tabs->setTabToolTip(i, Txt(260 + i));
}

}
