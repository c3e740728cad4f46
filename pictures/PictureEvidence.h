#pragma once

#include <QByteArray>
#include <QString>

class UnitSession;
struct UnitFacts;

// What makes a saved picture evidence: its hash in the folder's manifest and
// a line in the audit log, both taken from the very bytes that were saved.
namespace PictureEvidence {

// Where the picture of request is saved for the unit the facts describe.
QString PicturePath(const QString &programFolder, const UnitFacts &unit, const QString &request);

// After a picture was saved at path: records its hash in the folder's
// manifest and its download in the audit log. Returns the hash; *problem
// says what could not be recorded (empty when all was).
// notRead names what of the picture's data the unit did not give (its
// taxi number and user text): the audit line says so.
QString RecordSaved(UnitSession &session, const QString &path, const QByteArray &bytes, QString *problem,
                    const QString &notRead = QString());

// What of the data a picture's name carries the unit has not given: "taxi
// number and user text" or empty when all is known.
QString DataNotRead(const UnitFacts &unit);

// Before a picture is saved at path: a file there that no longer has the
// hash its download recorded (in the audit log, or SHA256SUMS where no log
// belongs to the folder) is renamed aside to "<name>.modified-<time>.jpg",
// and the audit log says so. Returns the new name; empty when nothing was
// there or it was as recorded. *problem says what happened.
QString KeepAsideIfChanged(UnitSession &session, const QString &path, QString *problem);

// The picture is on disk with the hash its manifest line records; *sha256
// is that hash.
bool AlreadyOnDisk(const QString &path, QString *sha256 = nullptr);

}
