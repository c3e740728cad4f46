#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// "SHA256SUMS" in a picture folder: one line per picture, "<64 hex>  <name>",
// as sha256sum writes it, so that `sha256sum -c SHA256SUMS` checks the folder
// with standard tools. A picture recorded again replaces its line.
namespace Manifest {

constexpr const char *FileName = "SHA256SUMS";

enum class State {
    Verified,     // the file's bytes have the recorded hash
    Modified,     // they do not
    NotRecorded,  // no line for the file
    Missing,      // a line, but no readable file
};

// Lower-case hexadecimal.
QString Sha256(const QByteArray &bytes);
// Of a file's bytes; empty with *error when it cannot be read.
QString FileSha256(const QString &path, QString *error = nullptr);

// Name to hash, in the order of the file; the last line of a name counts.
// Lines that are no hash lines are passed over. *exists tells whether the
// folder has a manifest at all.
QList<QPair<QString, QString>> Entries(const QString &folder, bool *exists = nullptr);
QMap<QString, QString> Read(const QString &folder);

// Records or replaces the lines of names (name, hash), writing the manifest
// whole under a temporary name first. False with *error.
bool Record(const QString &folder, const QList<QPair<QString, QString>> &lines, QString *error);
bool Record(const QString &folder, const QString &name, const QString &sha256, QString *error);

// One line in sha256sum's form; names with a backslash or line break are
// written escaped, with a leading backslash, as sha256sum does.
QByteArray Line(const QString &name, const QString &sha256);

State Check(const QString &folder, const QString &name, QString *actual = nullptr);
// "verified", "modified", "not recorded", "missing".
QString StateText(State state);

}
