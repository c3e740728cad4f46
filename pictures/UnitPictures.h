#pragma once

#include "pictures/PictureDirectory.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureDownload.h"
#include "pictures/PictureFetch.h"
#include "pictures/PictureList.h"

class UnitSession;
class UnitInfo;

// The unit's pictures without widgets, wired together: the list, what is on
// show, fetching one picture, reading the directory and Copy Sel. The Unit
// tab, the command-line tool and the tests each make one.
struct UnitPictures
{
    UnitPictures(UnitSession &session, UnitInfo &info)
        : fetch(session, info, display)
        , directory(session, info, list, display)
        , download(session, info, list, display, fetch)
    {
    }

    PictureList list;
    PictureDisplay display;
    PictureFetch fetch;
    PictureDirectory directory;
    PictureDownload download;
};
