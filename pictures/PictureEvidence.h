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
QString RecordSaved(UnitSession &session, const QString &path, const QByteArray &bytes, QString *problem);

// The picture is on disk with the hash its manifest line records; *sha256
// is that hash.
bool AlreadyOnDisk(const QString &path, QString *sha256 = nullptr);

}
