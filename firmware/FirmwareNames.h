#pragma once

#include <QString>

// What a firmware file's name tells: files are named PREFIX_MAJOR_MINOR.bin
// with one or two digits each, e.g. QV3_2_20.bin.

// Four characters, major then minor, each zero-padded to two digits:
// QV3_2_20.bin gives "0220", ZK4500_1_5.bin "0105"; no "_" gives "".
QString FirmwareVersionText(const QString &name);

// The boot loader that ships with a QV3 firmware file: QV3_2_20.bin goes
// with QV3Boot_2_20.bin.
QString BootFileName(const QString &name);

// True for a bare file name that stays inside the folder it is joined to.
bool IsPlainFileName(const QString &name);
