#pragma once

#include "device/AuditHead.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class AuditLog;

// One picture of an evidence export.
struct ExportedPicture
{
    enum class State {
        Verified,     // its bytes have the hash recorded at download
        Modified,     // they do not: exported with a "MODIFIED" mark
        NotRecorded,  // its folder records no hash for it
    };
    QString source;     // path of the picture exported
    QString name;       // its file name, also in the export
    QString recorded;   // the hash recorded at download; empty if none
    QString actual;     // the hash of its bytes now
    State state = State::NotRecorded;
    // "MODIFIED" or "NOT RECORDED"; empty for a verified picture.
    QString Mark() const;
};

// Hands a few pictures over as evidence, in a new folder of their own:
//  - the pictures, each checked against its folder's SHA256SUMS before the
//    copy and read back after it;
//  - SHA256SUMS with the hashes recorded at download, so that a picture
//    changed since fails `sha256sum -c`;
//  - audit.log and audit.log.head as they stand, so the chain can be checked;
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

    // False with Error() when nothing or not all could be exported; a
    // modified picture is no failure, it is marked.
    bool Run(const QStringList &pictures, const QString &folder);

    QString Error() const { return m_error; }
    const QList<ExportedPicture> &Pictures() const { return m_pictures; }
    int ModifiedCount() const;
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
};
