#pragma once

#include "device/sim/SimPictures.h"
#include "info/UnitInfo.h"
#include "pictures/PictureEntry.h"
#include "pictures/UnitPictures.h"
#include "tests/support/SimHarness.h"

// The unit and its identity, made before the pictures core that uses them.
struct PictureRigUnit
{
    PictureRigUnit(SimModel model, const QStringList &simArgs)
        : h(model, simArgs)
        , info(*h.session)
    {
    }
    SimHarness h;
    UnitInfo info;
};

// The Unit tab's core on a simulated unit, with short time limits.
struct PictureRig : PictureRigUnit, UnitPictures
{
    explicit PictureRig(SimModel model, const QStringList &simArgs = {});

    SimPictures &store() { return *h.unit().Module<SimPictures>(); }
    // Commands the unit took that begin with prefix.
    int CountSent(const QByteArray &prefix);
    // What a row of the list must read for a stored picture.
    static PictureEntry Expected(const SimPictures::Picture &p);
    // Saved file of a row.
    QString PathOf(const PictureEntry &e);
};
