#pragma once

#include "device/AuditChain.h"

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

// A picture held against both of its records: its line in SHA256SUMS,
// which anyone can rewrite, and the hash its download left in the chained
// audit log, which is the truth. Every disagreement of the three is named.
struct PictureCheck
{
    QString name;
    QString actual;    // of the file now; empty when it cannot be read
    QString manifest;  // its SHA256SUMS line; empty when there is none
    QString logged;    // the audit log's download hash; empty when none
    bool logFound = false;  // an audit log belongs to the folder at all
    bool Missing() const { return actual.isEmpty(); }
    // The file's bytes differ from the logged hash (or, without a log, from
    // its SHA256SUMS line).
    bool Modified() const;
    // SHA256SUMS lacks the line, or gives another hash than the log.
    bool ManifestAltered() const { return logFound && !logged.isEmpty() && manifest != logged; }
    bool NotInLog() const { return logFound && logged.isEmpty(); }
    // All three agree.
    bool Ok() const { return logFound && !Missing() && !Modified() && !ManifestAltered() && !NotInLog(); }
    // "OK", or what disagrees: "MISSING", "MODIFIED", "manifest altered",
    // "not in the audit log"; without a log "OK against SHA256SUMS only"
    // or "not in SHA256SUMS".
    QString Text() const;
    // The hash the picture must have: the logged one, else (no log) the
    // manifest's; empty when neither records it.
    QString Expected() const { return logFound ? logged : manifest; }
};
PictureCheck Compare(const QString &name, const QString &actual, const QString &manifest,
                     const AuditChain::FolderRecord &record);
// Every picture of folder: its "*.jpg" files, the names SHA256SUMS lists,
// and, in a unit's folder, the pictures of that unit the log says were
// downloaded; by name.
QList<PictureCheck> CheckFolder(const QString &folder, const AuditChain::FolderRecord &record);
// "verified", "modified", "not recorded", "missing".
QString StateText(State state);

}
