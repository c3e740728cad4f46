#pragma once

#include "config/UnitConfig.h"

#include <QByteArray>
#include <QString>

// A configuration file "*.ZK4": four lines of 8-bit text, each ending CR LF,
//   "Config:" + Config (45), "Taxi Number:" + TaxiNumber (20) + 20 blanks,
//   "User String:" + UserString (20) + 20 blanks, "BaudRate:" + BaudRate (1),
// 174 bytes in all. Readers take each field from the first line that begins
// with its keyword, whatever the order of the lines and whether they end
// CR LF, LF or CR; a file an editor saved as UTF-8 (with or without its
// byte-order mark, trailing blanks stripped) reads as what was typed.
class ConfigFile
{
public:
    static QString Extension() { return QStringLiteral(".ZK4"); }
    static QString Filter() { return QStringLiteral("ZK4500 configuration Files (*.ZK4)"); }

    static QByteArray Encode(const UnitConfig &cfg);
    // The record a file's bytes give for firmware with the given version
    // text. False with *why (naming the line and the positions or the
    // character) when the text is no configuration the unit can take: no
    // "Config:" line, a Config whose items do not stand in their places
    // with all their digits, a taxi number or user text longer than 20
    // characters or holding a character the unit's single-byte set does not
    // have, a baud code other than 0-7.
    static bool Decode(const QByteArray &text, const QString &softVer, UnitConfig *cfg, QString *why);

    // Whole-file write: a temporary file renamed over the target, so a
    // failed write leaves any earlier file as it was.
    static bool Save(const QString &path, const UnitConfig &cfg, QString *error);
    static bool SaveBytes(const QString &path, const QByteArray &bytes, QString *error);
    // Reads a whole file; empty, vanished and unreadable files fail with *error.
    static bool Load(const QString &path, QByteArray *bytes, QString *error);

    // Files are small; anything bigger is not one of ours.
    static constexpr qint64 MaxSize = 64 * 1024;
};
