#include "print/EvidenceExport.h"

#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/CommitWhole.h"
#include "pictures/Manifest.h"
#include "print/EvidencePdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

QString ExportedPicture::Mark() const
{
    switch (state) {
    case State::Verified: return QString();
    case State::Modified: return QStringLiteral("MODIFIED");
    case State::NotRecorded: return QStringLiteral("NOT RECORDED");
    }
    return QString();
}

int EvidenceExport::ModifiedCount() const
{
    int count = 0;
    for (const ExportedPicture &p : m_pictures)
        count += p.state == ExportedPicture::State::Modified ? 1 : 0;
    return count;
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
    if (pictures.isEmpty())
        return Fail(QStringLiteral("No pictures were chosen for the export."));
    QSet<QString> names;
    for (const QString &path : pictures) {
        const QString name = QFileInfo(path).fileName();
        if (names.contains(name))
            return Fail(QStringLiteral("Two pictures named %1: they cannot be exported into one folder.").arg(name));
        names.insert(name);
    }
    if (!PrepareFolder(folder))
        return false;
    for (const QString &path : pictures)
        if (!CopyPicture(path))
            return false;
    if (!WriteSums())
        return false;
    QString error;
    if (!m_audit.CopyTo(m_folder, &m_head, &error))
        return Fail(QStringLiteral("The audit log could not be copied: %1").arg(error));
    if (!WriteAuditLines())
        return false;

    EvidencePdf::Summary summary{m_pictures, m_head, when, AuditLog::UserName(), m_folder};
    if (!EvidencePdf::Write(PdfPath(), summary, &error))
        return Fail(error);

    QStringList listed;
    for (const ExportedPicture &p : m_pictures)
        listed << (p.Mark().isEmpty() ? p.name : p.name + QStringLiteral(" (") + p.Mark() + QLatin1Char(')'));
    m_audit.Record(QString::fromLatin1(AuditLog::EvidenceExported), m_folder,
                   Manifest::FileSha256(PdfPath()),
                   QStringLiteral("%1 pictures, %2 modified, audit head %3: %4")
                       .arg(m_pictures.size())
                       .arg(ModifiedCount())
                       .arg(m_head.Describe(), listed.join(QStringLiteral(", "))));
    return true;
}

bool EvidenceExport::PrepareFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists() && (!info.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        return Fail(QStringLiteral("%1 is not a new, empty folder: an export goes into a folder of its own.").arg(folder));
    if (!QDir().mkpath(folder))
        return Fail(QStringLiteral("The folder %1 cannot be created.").arg(folder));
    m_folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return true;
}

bool EvidenceExport::CopyPicture(const QString &path)
{
    const QFileInfo source(path);
    ExportedPicture picture;
    picture.source = source.absoluteFilePath();
    picture.name = source.fileName();
    QFile in(path);
    if (!source.isFile() || !in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1 cannot be read: %2").arg(path, in.errorString()));
    const QByteArray bytes = in.readAll();
    in.close();
    picture.actual = Manifest::Sha256(bytes);
    picture.recorded = Manifest::Read(source.path()).value(picture.name);
    picture.state = picture.recorded.isEmpty()      ? ExportedPicture::State::NotRecorded
        : picture.recorded == picture.actual ? ExportedPicture::State::Verified
                                             : ExportedPicture::State::Modified;

    const QString target = m_folder + QLatin1Char('/') + picture.name;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !CommitWhole(out))
        return Fail(QStringLiteral("%1: %2").arg(target, out.errorString()));
    // Both read again: the copy must hold what was checked, and the source
    // must not have changed while it was copied.
    QString error;
    const QString copied = Manifest::FileSha256(target, &error);
    if (copied != picture.actual)
        return Fail(QStringLiteral("The copy %1 does not read back as written%2.")
                        .arg(target, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    if (Manifest::FileSha256(path) != picture.actual)
        return Fail(QStringLiteral("%1 changed while it was exported.").arg(path));
    m_pictures << picture;
    return true;
}

bool EvidenceExport::WriteSums()
{
    // The hashes recorded at download, not those of the files now.
    QByteArray text;
    for (const ExportedPicture &p : m_pictures)
        if (!p.recorded.isEmpty())
            text += Manifest::Line(p.name, p.recorded);
    QSaveFile out(m_folder + QLatin1Char('/') + QLatin1String(SumsName));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !CommitWhole(out))
        return Fail(QStringLiteral("%1: %2").arg(out.fileName(), out.errorString()));
    return true;
}

bool EvidenceExport::WriteAuditLines()
{
    QFile log(m_folder + QLatin1Char('/') + QLatin1String(AuditLog::FileName));
    if (!log.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(log.fileName(), log.errorString()));
    QSet<QByteArray> names;
    for (const ExportedPicture &p : m_pictures)
        names.insert(AuditLog::Escape(p.name).toUtf8());
    // Line number, a tab, the line as it stands in the copied log.
    QByteArray text;
    const QList<QByteArray> lines = AuditChain::Lines(log.readAll());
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
