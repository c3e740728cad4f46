/*
 * Builds the Unit tab's pictures core on a simulated unit and adds three helpers for tests:
 * counting received commands by prefix, the list row a stored picture should give, and the path
 * its saved file should have.
 */
#include "PictureRig.h"

#include "pictures/PictureNames.h"

PictureRig::PictureRig(SimModel model, const QStringList &simArgs)
    : PictureRigUnit(model, simArgs)
    , UnitPictures(*h.session, info)
{
    // Three-second limits on bulk data and on directory pages; tests that want a quicker give-up
    // set their own, as the silent-page test does with 300 ms.
    fetch.BulkWaitMs = 3000;
    directory.PageWaitMs = 3000;
}

int PictureRig::CountSent(const QByteArray &prefix)
{
    int n = 0;
    for (const auto &w : h.unit().Received())
        if (SimUnit::CommandText(w.second).startsWith(prefix))
            ++n;
    return n;
}

PictureEntry PictureRig::Expected(const SimPictures::Picture &p)
{
    PictureEntry e;
    e.FileNumber = QStringLiteral("%1").arg(p.fileNumber, 8, 10, QLatin1Char('0'));
    e.ImageDate = p.taken.date().toString(QStringLiteral("yyyyMMdd"));
    const QString hundredths = QStringLiteral("%1").arg(p.hundredths, 2, 10, QLatin1Char('0'));
    const QString hms = p.taken.time().toString(QStringLiteral("HHmmss"));
    // A flagged picture keeps only the first hundredths digit and ends in X: 12:34:36 with 78
    // hundredths gives 1234367X, and unflagged gives 12343678.
    e.ImageTime = p.flagged ? hms + hundredths.left(1) + QLatin1Char('X') : hms + hundredths;
    e.TrigCode = QString::number(p.trigger);
    return e;
}

QString PictureRig::PathOf(const PictureEntry &e)
{
    // From what the Information readout showed, which stays when the unit leaves.
    return PictureNames::PictureFolder(h.folder(), info.TxtSerNO) + QLatin1Char('/')
        + PictureNames::PictureFileName(info.TxtSerNO, e.PictureRequest(), info.TxtTAXI_NO, info.TxtTAXI_STR);
}
