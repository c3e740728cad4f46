/*
 * Makes an evidence export in a new folder, step by step, stopping at the first step that cannot
 * be done. Run clears what a previous run left, checks the request, prepares the folder, copies
 * and checks each picture, writes SHA256SUMS, copies the audit log, writes the matching log lines,
 * writes the PDF, and last records the export in the audit log. Each failure goes through Fail,
 * which keeps the message for Error() and returns false. Nothing written by earlier steps is
 * removed here. The per-folder audit records, the copied log's check and its head are shared
 * between the steps through members.
 */
#include "print/EvidenceExport.h"

#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/CommitWhole.h"
#include "pictures/Manifest.h"
#include "pictures/disk/DiskPictureName.h"
#include "print/EvidencePdf.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

// The marks add up rather than exclude each other, so one picture can carry several, joined by
// commas.
QString ExportedPicture::Mark() const
{
    if (state == State::Verified)
        return QString();
    QStringList marks;
    if (state == State::Missing)
        marks << Txt(906);
    if (check.Modified())
        marks << Txt(907);
    if (check.ManifestAltered())
        marks << Txt(908);
    // With no log found and no SHA256SUMS entry, nothing vouches for the picture, so it gets the
    // same mark as one absent from the log.
    if (check.NotInLog() || (!check.logFound && check.manifest.isEmpty()))
        marks << Txt(909);
    // Only a picture with no other mark gets this one. It covers a picture whose folder has no
    // audit log at all.
    if (marks.isEmpty() && !check.logFound)
        marks << Txt(910);
    return marks.join(QStringLiteral(", "));
}

int EvidenceExport::ModifiedCount() const
{
    int count = 0;
    for (const ExportedPicture &p : m_pictures)
        count += p.state == ExportedPicture::State::Modified ? 1 : 0;
    return count;
}

int EvidenceExport::ProblemCount() const
{
    int count = 0;
    for (const ExportedPicture &p : m_pictures)
        count += p.state == ExportedPicture::State::Verified ? 0 : 1;
    return count;
}

QStringList EvidenceExport::Serials() const
{
    QStringList serials;
    // A folder "SNo12345" gives "12345". A folder named just "SNo" fails the length test, so the
    // serial is taken from the file name. Duplicates and empty serials are dropped, and the
    // first-seen order is kept.
    for (const ExportedPicture &p : m_pictures) {
        // The unit's folder names it; a picture elsewhere, its own name.
        const QString folder = QFileInfo(p.source).dir().dirName();
        const QString serial = folder.startsWith(QLatin1String("SNo")) && folder.size() > 3
            ? folder.mid(3)
            : DiskPictureName(p.name).SerialNumber().trimmed();
        if (!serial.isEmpty() && !serials.contains(serial))
            serials << serial;
    }
    return serials;
}

bool EvidenceExport::Fail(const QString &error)
{
    m_error = error;
    return false;
}

bool EvidenceExport::Run(const QStringList &pictures, const QString &folder)
{
    m_error.clear();
    m_pictures.clear();
    m_records.clear();
    m_check = AuditChain::Result();
    // The checks before PrepareFolder run before any folder is created or written.
    if (pictures.isEmpty())
        return Fail(Txt(911));
    QSet<QString> names;
    // Every picture lands in one folder under its own file name. Two sources with the same name,
    // even from different units, would overwrite each other, so they are refused.
    for (const QString &path : pictures) {
        const QString name = QFileInfo(path).fileName();
        if (names.contains(name))
            return Fail(Txt(912).arg(name));
        names.insert(name);
    }
    if (!PrepareFolder(folder))
        return false;
    // CopyPicture returns true for an unreadable picture and records it as Missing. Only a failed
    // write or read-back stops the run.
    for (const QString &path : pictures)
        if (!CopyPicture(path))
            return false;
    if (!WriteSums())
        return false;
    QString error;
    // This fills m_head and m_check. It must come before WriteAuditLines, which reads the log from
    // the export folder.
    if (!m_audit.CopyTo(m_folder, &m_head, &error, &m_check))
        return Fail(Txt(913).arg(error));
    if (!WriteAuditLines())
        return false;

    EvidencePdf::Summary summary;
    summary.pictures = m_pictures;
    summary.head = m_head;
    summary.when = when;
    summary.user = AuditLog::UserName();
    summary.folder = m_folder;
    summary.check = m_check;
    summary.workstation = workstation;
    summary.serials = Serials();
    if (!EvidencePdf::Write(PdfPath(), summary, &error))
        return Fail(error);

    QStringList listed;
    for (const ExportedPicture &p : m_pictures)
        listed << (p.Mark().isEmpty() ? p.name : p.name + QStringLiteral(" (") + p.Mark() + QLatin1Char(')'));
    // The pictures' unit, not whichever unit is attached now.
    const AuditStamp stamp{Serials().join(QLatin1Char(',')), QString()};
    // The audit line carries the PDF's hash. Its serials come from the pictures' folders and
    // names.
    m_audit.Record(stamp, QString::fromLatin1(AuditLog::EvidenceExported), m_folder, Manifest::FileSha256(PdfPath()),
                   QStringLiteral("on %1; %2 pictures, %3 modified, %4 not as recorded; audit log %5, head %6: %7")
                       .arg(workstation.isEmpty() ? QStringLiteral("this workstation") : workstation)
                       .arg(m_pictures.size())
                       .arg(ModifiedCount())
                       .arg(ProblemCount())
                       .arg(m_check.Holds() ? QStringLiteral("holds") : QStringLiteral("BROKEN: ") + m_check.problem)
                       .arg(m_head.Describe(), listed.join(QStringLiteral(", "))));
    return true;
}

bool EvidenceExport::PrepareFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // An existing path is accepted only if it is a directory with no entries, counting hidden and
    // system ones.
    if (info.exists() && (!info.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        return Fail(Txt(914).arg(folder));
    if (!QDir().mkpath(folder))
        return Fail(Txt(915).arg(folder));
    // The folder is made absolute and clean, so the copied files' paths and the audit line name it
    // in one form.
    m_folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return true;
}

bool EvidenceExport::CopyPicture(const QString &path)
{
    const QFileInfo source(path);
    ExportedPicture picture;
    picture.source = source.absoluteFilePath();
    picture.name = source.fileName();
    const QString folder = source.absolutePath();
    // Each source folder's audit records are read once per Run and reused for every picture from
    // that folder.
    if (!m_records.contains(folder))
        m_records.insert(folder, AuditChain::ReadFolder(folder));
    const AuditChain::FolderRecord &record = m_records[folder];
    // The manifest hash is empty when SHA256SUMS does not list the picture.
    const QString manifest = Manifest::Read(folder).value(picture.name);

    QFile in(path);
    QByteArray bytes;
    // Reading fails for anything that is not a regular file, that cannot be opened, or that gives
    // a read error partway through.
    bool read = source.isFile() && in.open(QIODevice::ReadOnly);
    if (read) {
        bytes = in.readAll();
        read = in.error() == QFileDevice::NoError;
    }
    in.close();
    picture.actual = read ? Manifest::Sha256(bytes) : QString();
    // The check also runs for an unread picture, with an empty hash, so the summary can still show
    // its logged and manifest hashes.
    picture.check = Manifest::Compare(picture.name, picture.actual, manifest, record);
    picture.recorded = picture.check.Expected();
    if (!read) {
        // Named, not exported; the rest goes on.
        picture.error = source.exists() ? in.errorString() : Txt(916);
        picture.state = ExportedPicture::State::Missing;
        m_pictures << picture;
        return true;
    }
    // Order decides ties: Ok, then Modified, then ManifestAltered, and anything else counts as
    // NotRecorded.
    picture.state = picture.check.Ok()          ? ExportedPicture::State::Verified
        : picture.check.Modified()              ? ExportedPicture::State::Modified
        : picture.check.ManifestAltered()       ? ExportedPicture::State::ManifestAltered
                                                : ExportedPicture::State::NotRecorded;

    const QString target = m_folder + QLatin1Char('/') + picture.name;
    QSaveFile out(target);
    // A short write counts as failure, the same as an open or commit error.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !CommitWhole(out))
        return Fail(QStringLiteral("%1: %2").arg(target, out.errorString()));
    // Both read again: the copy must hold what was checked, and the source
    // must not have changed while it was copied.
    QString error;
    const QString copied = Manifest::FileSha256(target, &error);
    if (copied != picture.actual)
        return Fail(Txt(917)
                        .arg(target, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    if (Manifest::FileSha256(path) != picture.actual)
        return Fail(Txt(918).arg(path));
    m_pictures << picture;
    return true;
}

bool EvidenceExport::WriteSums()
{
    // The hashes recorded at download, not those of the files now.
    QByteArray text;
    // Only exported pictures with a recorded hash are listed. If there are none, an empty file is
    // still written.
    for (const ExportedPicture &p : m_pictures)
        if (p.exported() && !p.recorded.isEmpty())
            text += Manifest::Line(p.name, p.recorded);
    QSaveFile out(m_folder + QLatin1Char('/') + QLatin1String(SumsName));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !CommitWhole(out))
        return Fail(QStringLiteral("%1: %2").arg(out.fileName(), out.errorString()));
    return true;
}

bool EvidenceExport::WriteAuditLines()
{
    // This is the log copied into the export folder, not the live one.
    QFile log(m_folder + QLatin1Char('/') + QLatin1String(AuditLog::FileName));
    // No log to hand over (it is gone, which the PDF tells): no lines.
    if (log.exists() && !log.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(log.fileName(), log.errorString()));
    // Names are escaped the way the log writes them, so they compare equal to its fields.
    QSet<QByteArray> names;
    for (const ExportedPicture &p : m_pictures)
        if (p.exported())
            names.insert(AuditLog::Escape(p.name).toUtf8());
    // Line number, a tab, the line as it stands in the copied log.
    QByteArray text;
    const QList<QByteArray> lines = AuditChain::Lines(log.readAll());
    // Line numbers start at 1. A match in the log's third line is written as "3", a tab, then that
    // line. Only the sixth tab-separated field, index 5, is compared.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split('\t');
        if (fields.size() > 5 && names.contains(fields.at(5)))
            text += QByteArray::number(i + 1) + '\t' + lines.at(i) + '\n';
    }
    QSaveFile out(m_folder + QLatin1Char('/') + QLatin1String(LinesName));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !CommitWhole(out))
        return Fail(QStringLiteral("%1: %2").arg(out.fileName(), out.errorString()));
    return true;
}
