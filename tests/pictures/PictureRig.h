#pragma once

#include "device/sim/SimPictures.h"
#include "info/UnitInfo.h"
#include "pictures/PictureDirectory.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureEntry.h"
#include "pictures/PictureFetch.h"
#include "pictures/PictureList.h"
#include "tests/support/SimHarness.h"

// The Unit tab's core on a simulated unit, with short time limits.
struct PictureRig
{
    explicit PictureRig(SimModel model, const QStringList &simArgs = {});

    SimHarness h;
    UnitInfo info;
    PictureList list;
    PictureDisplay display;
    PictureFetch fetch;
    PictureDirectory directory;
    PictureDownload download;

    SimPictures &store() { return *h.unit().Module<SimPictures>(); }
    // Commands the unit took that begin with prefix.
    int CountSent(const QByteArray &prefix);
    // What a row of the list must read for a stored picture.
    static PictureEntry Expected(const SimPictures::Picture &p);
    // Saved file of a row.
    QString PathOf(const PictureEntry &e);
};
