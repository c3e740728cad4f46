#pragma once

#include <QString>

// Where a fetched picture is saved and under which name. The name is the
// only place that keeps the picture's data: the disk browser, the copy
// dialog and the printed page read it back by fixed character positions.
namespace PictureNames {

// The unit's serial number, taxi number and user text come from the unit;
// characters that could take a name out of its folder or that file systems
// refuse are replaced one for one, so every field keeps its position.
QString SafeNameText(const QString &text);

// Program folder + "/SNo" + serial number.
QString PictureFolder(const QString &programFolder, const QString &serialNumber);

// Serial + " " + request + " " + taxi number (20) + " " + user text (20) + "CH.jpg",
// made safe as above; a dot it would begin with (a hidden file) becomes "_".
QString PictureFileName(const QString &serialNumber, const QString &request, const QString &taxiNumber,
                        const QString &userString);

// The file number a fetch command carries: the request's first eight
// characters as an 8-digit number, or unchanged when they are no number.
QString N8(const QString &request);

}
