#pragma once

#include <QByteArray>
#include <QString>

// Firmware images for the tests: deterministic bytes with a version tag,
// written into a folder.
namespace FirmwareFixture {

// length bytes from a seed, with "FWVER=" and the version near the start
// when a version is given.
QByteArray Image(int length, quint32 seed, const QString &version = QString());
// Like Image, but with sums of four hexadecimal digits each, so the unit's
// zero-padded report reads the same as the program's text.
QByteArray ImageWithFullSums(int length, quint32 seed, const QString &version = QString());
bool Write(const QString &path, const QByteArray &bytes);

}
