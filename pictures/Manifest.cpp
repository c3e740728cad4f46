/*
 * Keeps a per-folder manifest of file names and SHA-256 hashes in the sha256sum line format, with
 * escaped names marked by a leading backslash. Entries and Read parse it; for a repeated name the
 * last hash wins, at the place the name first appeared. Record merges new hashes into the existing
 * lines under a folder lock and replaces the file whole. Check judges one file against the
 * manifest. CheckFolder builds a PictureCheck for each name it collects, comparing the file's
 * actual hash with the manifest and the audit log.
 */
#include "pictures/Manifest.h"

#include "device/CommitWhole.h"
#include "device/FileLock.h"
#include "resources/StringTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString PathIn(const QString &folder)
{
    return folder + QLatin1Char('/') + QLatin1String(Manifest::FileName);
}

QString Unescape(const QString &name)
{
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char('\\') && i + 1 < name.size()) {
            const QChar next = name.at(++i);
            out += next == QLatin1Char('n') ? QStringLiteral("\n") : next == QLatin1Char('r') ? QStringLiteral("\r") : QString(next);
        } else {
            out += name.at(i);
        }
    }
    return out;
}

}

QString Manifest::Sha256(const QByteArray &bytes)
{
    // toHex gives lowercase hex, the same case Entries turns stored hashes into, so the two
    // compare directly.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An empty string means the file could not be opened or read; error is filled only when given.
QString Manifest::FileSha256(const QString &path, QString *error)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Escaping is used only when a name needs it, and the line then starts with a backslash. For
// example, a name a\b is written as a backslash, the hash, two spaces and a\\b.
QByteArray Manifest::Line(const QString &name, const QString &sha256)
{
    const bool escape = name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('\n'))
        || name.contains(QLatin1Char('\r'));
    QString shown = name;
    if (escape) {
        shown.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        shown.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    }
    return (escape ? QByteArray("\\") : QByteArray()) + sha256.toLatin1() + "  " + shown.toUtf8() + '\n';
}

QList<QPair<QString, QString>> Manifest::Entries(const QString &folder, bool *exists)
{
    QList<QPair<QString, QString>> entries;
    QFile file(PathIn(folder));
    const bool opened = file.open(QIODevice::ReadOnly);
    if (exists)
        *exists = opened;
    if (!opened)
        return entries;
    // "<hash>  <name>" (text mode) or "<hash> *<name>" (binary mode).
    static const QRegularExpression line(QStringLiteral("^(\\\\?)([0-9A-Fa-f]{64}) [ *](.+)$"));
    QHash<QString, int> at;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw));
        // Lines that do not match, such as the empty one after the final newline, are skipped.
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1).isEmpty() ? m.captured(3) : Unescape(m.captured(3));
        const QString sha = m.captured(2).toLower();
        // A repeated name keeps its first position but takes the later hash.
        if (at.contains(name)) {
            entries[at.value(name)].second = sha;
        } else {
            at.insert(name, entries.size());
            entries.append({name, sha});
        }
    }
    return entries;
}

QMap<QString, QString> Manifest::Read(const QString &folder)
{
    QMap<QString, QString> map;
    // The map drops the file's line order but keeps the last hash for each name.
    for (const auto &e : Entries(folder))
        map.insert(e.first, e.second);
    return map;
}

// error is written without a null check, so every caller must pass one. The lock is held until
// return, across the read, the merge and the replacement.
bool Manifest::Record(const QString &folder, const QList<QPair<QString, QString>> &lines, QString *error)
{
    // Read, changed and replaced as one step: another program recording
    // into the same folder now waits rather than have its lines lost.
    const FileLock lock(folder, FileLock::Target::Folder);
    if (!lock.locked()) {
        *error = QStringLiteral("%1 cannot be locked: %2").arg(folder, lock.error());
        return false;
    }
    bool exists = false;
    QList<QPair<QString, QString>> entries = Entries(folder, &exists);
    // A failed open with the file still present means unreadable rather than absent; this refuses
    // the rewrite instead of starting from an empty list.
    if (!exists && QFile::exists(PathIn(folder))) {
        // Present but unreadable: rewriting it would lose its lines.
        *error = QStringLiteral("%1 cannot be read").arg(PathIn(folder));
        return false;
    }
    QHash<QString, int> at;
    for (int i = 0; i < entries.size(); ++i)
        at.insert(entries.at(i).first, i);
    // Existing names are updated in place and new ones appended, so the file's order is kept.
    for (const auto &line : lines) {
        if (at.contains(line.first)) {
            entries[at.value(line.first)].second = line.second;
        } else {
            at.insert(line.first, entries.size());
            entries.append(line);
        }
    }
    QByteArray text;
    for (const auto &e : entries)
        text += Line(e.first, e.second);
    // QSaveFile writes elsewhere and replaces the manifest only when committed. An open failure, a
    // short write or a failed commit all report the file's error string.
    QSaveFile file(PathIn(folder));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !CommitWhole(file)) {
        *error = QStringLiteral("%1: %2").arg(PathIn(folder), file.errorString());
        return false;
    }
    return true;
}

bool Manifest::Record(const QString &folder, const QString &name, const QString &sha256, QString *error)
{
    return Record(folder, {{name, sha256}}, error);
}

// The order of the tests matters: a name with no manifest line is NotRecorded even when the file
// is gone. A recorded name whose file cannot be hashed is Missing.
Manifest::State Manifest::Check(const QString &folder, const QString &name, QString *actual)
{
    const QString sha = FileSha256(folder + QLatin1Char('/') + name);
    if (actual)
        *actual = sha;
    const QMap<QString, QString> recorded = Read(folder);
    if (!recorded.contains(name))
        return State::NotRecorded;
    if (sha.isEmpty())
        return State::Missing;
    return recorded.value(name) == sha ? State::Verified : State::Modified;
}

QString Manifest::StateText(State state)
{
    switch (state) {
    case State::Verified: return Txt(990);
    case State::Modified: return Txt(991);
    case State::NotRecorded: return Txt(992);
    case State::Missing: return Txt(993);
    }
    return QString();
}

// A missing file is never also reported as modified. The file is compared with Expected() when
// that is non-empty, and otherwise only with a manifest line if there is one.
bool Manifest::PictureCheck::Modified() const
{
    if (Missing())
        return false;
    const QString expected = Expected();
    if (!expected.isEmpty())
        return actual != expected;
    // In the log nowhere, but SHA256SUMS has a line that does not match.
    return !manifest.isEmpty() && actual != manifest;
}

// Every condition that holds is listed, joined by commas. "OK" is used only when none holds, and
// it says so when only the manifest was there to compare against.
QString Manifest::PictureCheck::Text() const
{
    QStringList parts;
    if (Missing())
        parts << QStringLiteral("MISSING");
    if (Modified())
        parts << QStringLiteral("MODIFIED");
    if (ManifestAltered())
        parts << QStringLiteral("manifest altered");
    if (NotInLog())
        parts << QStringLiteral("not in the audit log");
    if (!logFound && manifest.isEmpty())
        parts << QStringLiteral("not in SHA256SUMS");
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(", "));
    return logFound ? QStringLiteral("OK") : QStringLiteral("OK against SHA256SUMS only");
}

Manifest::PictureCheck Manifest::Compare(const QString &name, const QString &actual, const QString &manifest,
                                         const AuditChain::FolderRecord &record)
{
    PictureCheck check;
    check.name = name;
    check.actual = actual;
    check.manifest = manifest;
    check.logFound = record.logFound;
    // logged is the download hash the log recorded for this name, or empty when the log has none.
    check.logged = record.downloads.value(name);
    return check;
}

QList<Manifest::PictureCheck> Manifest::CheckFolder(const QString &folder, const AuditChain::FolderRecord &record)
{
    const QMap<QString, QString> recorded = Read(folder);
    // Sorted .jpg files first, then manifest names with no file, so deleted pictures are still
    // checked.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
        if (!names.contains(it.key()))
            names << it.key();
    // A unit's folder under the program folder: the pictures its log says
    // were downloaded into it must be there.
    const QString folderName = QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
    const bool unitFolder = folderName.startsWith(QLatin1String("SNo")) && folderName.size() > 3
        && QFileInfo(record.logPath).path() != QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (unitFolder) {
        const QString prefix = folderName.mid(3) + QLatin1Char(' ');
        for (auto it = record.downloads.cbegin(); it != record.downloads.cend(); ++it)
            if (it.key().startsWith(prefix) && !names.contains(it.key()))
                names << it.key();
    }
    QList<PictureCheck> checks;
    for (const QString &name : names)
        checks << Compare(name, FileSha256(folder + QLatin1Char('/') + name), recorded.value(name), record);
    return checks;
}
