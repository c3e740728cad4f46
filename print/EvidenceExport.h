#pragma once

#include "device/AuditChain.h"
#include "device/AuditHead.h"
#include "pictures/Manifest.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class AuditLog;

// One picture of an evidence export.
struct ExportedPicture
{
    enum class State {
        Verified,         // its bytes, SHA256SUMS and the audit log agree
        Modified,         // its bytes differ from the hash at download: marked "MODIFIED"
        NotRecorded,      // the audit log has no download of it
        ManifestAltered,  // SHA256SUMS gives another hash than the audit log
        Missing,          // it could not be read: named, not exported
    };
    QString source;     // path of the picture exported
    QString name;       // its file name, also in the export
    QString recorded;   // the hash recorded at download (audit log); empty if none
    QString actual;     // the hash of its bytes now
    State state = State::NotRecorded;
    Manifest::PictureCheck check;
    QString error;      // why a missing picture could not be read
    bool exported() const { return state != State::Missing; }
    // "MODIFIED", "MANIFEST ALTERED", "NOT IN THE AUDIT LOG", "MISSING" (all
    // that apply); empty for a verified picture.
    QString Mark() const;
};

// Hands a few pictures over as evidence, in a new folder of their own:
//  - the pictures, each checked against the hash its download left in the
//    chained audit log and against its folder's SHA256SUMS before the copy,
//    and read back after it; a picture that cannot be read is named and the
//    rest are exported;
//  - SHA256SUMS with the hashes recorded at download, for the pictures it
//    holds, so that a picture changed since fails `sha256sum -c`;
//  - audit.log and audit.log.head as they stand, so the chain can be
//    checked; the export checks them itself and marks a log that does not
//    hold on the PDF's first page;
//  - audit-lines.txt: the log's lines about these pictures, by line number;
//  - evidence.pdf: the printed page of each picture, then a summary page.
// The export itself is one line in the audit log; its pages are not
// printing and are not logged as such.
class EvidenceExport
{
public:
    static constexpr const char *SumsName = "SHA256SUMS";
    static constexpr const char *LinesName = "audit-lines.txt";
    static constexpr const char *PdfName = "evidence.pdf";

    explicit EvidenceExport(AuditLog &audit) : m_audit(audit) {}

    // The export's own time and user, as the summary page gives them.
    QDateTime when = QDateTime::currentDateTime();

    // The workstation the export's audit line names.
    QString workstation;

    // False with Error() when the export could not be made. A picture that
    // is modified, unrecorded or missing is no failure of the export: it is
    // marked and counted (ProblemCount), as is a log that does not hold.
    bool Run(const QStringList &pictures, const QString &folder);

    QString Error() const { return m_error; }
    const QList<ExportedPicture> &Pictures() const { return m_pictures; }
    int ModifiedCount() const;
    // Pictures that are not Verified (missing ones included).
    int ProblemCount() const;
    // The audit log as it was copied: its chain and heads.
    const AuditChain::Result &LogCheck() const { return m_check; }
    // The serial numbers of the pictures' units, from their folders and names.
    QStringList Serials() const;
    AuditHead Head() const { return m_head; }
    QString PdfPath() const { return m_folder + QLatin1Char('/') + QLatin1String(PdfName); }

private:
    bool Fail(const QString &error);
    bool PrepareFolder(const QString &folder);
    bool CopyPicture(const QString &path);
    bool WriteSums();
    bool WriteAuditLines();

    AuditLog &m_audit;
    QString m_folder;
    QString m_error;
    QList<ExportedPicture> m_pictures;
    AuditHead m_head;
    AuditChain::Result m_check;
    QHash<QString, AuditChain::FolderRecord> m_records;
};
