/*
 * Computes the main window's size and its growing controls' positions in twips. FollowWidth turns
 * a requested size into one whose height follows its width. Placements then takes that size and
 * returns a list of name, property and value entries for the controls.
 */
#include "app/TwipsLayout.h"

#include "pictures/ui/PictureDataLabels.h"

#include <cmath>

namespace TwipsLayout {

Size FollowWidth(Size requested)
{
    Size s = requested;
    if (s.height < MinHeight || s.width < MinWidth)
        s = {MinWidth, MinHeight};
    // 1810 twips of width are not picture area; at the minimum width 11040 this gives 9230 * 4215
    // / 5460, about 7125, the minimum height.
    s.height = (s.width - 1810) / (PictureWidth / PictureHeight);
    return s;
}

QList<Placement> Placements(Size window)
{
    // D is the growth in height and W the growth in width past the minimum; a window 1000 twips
    // wider than the minimum is about 772 twips taller, so ListView1's height becomes about 4012.
    const double D = std::abs(window.height - MinHeight);
    const double W = window.width - MinWidth;
    // The picture panels grow as the window does; each picture keeps its
    // aspect in its panel, centred, with a row of its data above and below.
    const double row = PictureDataLabels::RowTwips;
    const double panel1Height = D + 5545;
    const double panel1Width = panel1Height * PictureWidth / PictureHeight;
    const double image1Height = panel1Height - 2 * row;
    const double image1Width = image1Height * PictureWidth / PictureHeight;
    const double panel2Height = D + 5535;
    const double panel2Width = panel2Height * PictureWidth / PictureHeight;
    const double image2Height = panel2Height - 2 * row;
    const double image2Width = image2Height * PictureWidth / PictureHeight;

    QList<Placement> list;
    // One entry per control name, all with the same property and value.
    auto put = [&list](std::initializer_list<const char *> names, Placement::Property property, double value) {
        for (const char *name : names)
            list.append({QString::fromLatin1(name), property, value});
    };
    using P = Placement;
    put({"ListView1"}, P::Height, D + 3240);
    put({"ChkSkipExisting"}, P::Top, D + 4380);
    put({"CmdPrint", "CmdCopy", "CmdAnimate", "CmdGetPicStop"}, P::Top, D + 5160);
    put({"CmdFileSelAll", "CmdFileSelProt", "CmdFileSelDoorO", "CmdFileSelDoorC", "CmdFileSelTopLight"}, P::Top, D + 4680);
    put({"ProgPicDwnld"}, P::Top, D + 5580);
    put({"TabStrip1"}, P::Height, D + 6615);
    put({"Frame1_0", "Frame1_1"}, P::Height, D + 5895);
    put({"Image1"}, P::Height, image1Height);
    put({"File1"}, P::Height, D + 1875);
    put({"CmdBrArchive", "PrgArchive"}, P::Top, D + 4080);
    put({"LblArchive"}, P::Top, D + 4530);
    put({"CmdBrExport"}, P::Top, D + 4980);
    put({"CmdBrPrint", "CmdBrCopy", "CmdBrCopySpecial"}, P::Top, D + 5400);
    put({"Image2"}, P::Height, image2Height);
    put({"Image1"}, P::Width, image1Width);
    // The image's left is the panel's left plus half the width the image leaves free in its panel.
    put({"Image1"}, P::Left, PanelLeft + (panel1Width - image1Width) / 2);
    put({"Frame1_0", "Frame1_1"}, P::Width, panel1Width + 3570);
    put({"TabStrip1"}, P::Width, panel1Width + 3810);
    put({"Image2"}, P::Width, image2Width);
    put({"Image2"}, P::Left, PanelLeft + (panel2Width - image2Width) / 2);
    // Only the controls at the right of the top row follow the width; every other control follows
    // D.
    put({"CboUnit"}, P::Left, W + 7560);
    put({"TxtUSB"}, P::Left, W + 9240);
    put({"CmdOFF"}, P::Left, W + 10440);
    return list;
}

}
