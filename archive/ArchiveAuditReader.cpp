/*
 * Reads the audit log in the program folder into two tables of file to SHA-256, one for downloads
 * and one for archive entries, along with the chain check's result. Read handles the files on disk
 * and the head, and Parse does the line work.
 */
#include "archive/ArchiveAuditReader.h"

#include "device/AuditLog.h"
#include "resources/StringTable.h"

#include <QFile>

namespace {

// The fields of a line as the log writes them: time, event, user, serial,
// unit clock, file, SHA-256, detail (and the chain field).
enum Field { Event = 1, File = 5, Sha256 = 6, FieldsBeforeDetail = 7 };

}

ArchiveAuditReader::Reading ArchiveAuditReader::Parse(const QByteArray &log, const std::optional<AuditHead> &head)
{
    Reading r;
    r.readable = true;
    r.chain = AuditChain::Check(log, head);
    for (const QByteArray &line : AuditChain::Lines(log)) {
        // Fewer than seven tabs means there is no detail field, so the line is skipped.
        if (line.count('\t') < FieldsBeforeDetail)
            continue;
        const QString event = AuditChain::Field(line, Event);
        const QString file = AuditChain::Field(line, File);
        // Hashes are compared in lower case; a missing file name or a hash that is not 64
        // characters long drops the line.
        const QString sha = AuditChain::Field(line, Sha256).toLower();
        if (file.isEmpty() || sha.size() != 64)
            continue;
        if (event == QLatin1String(AuditLog::Downloaded))
            r.downloaded.insert(file, sha);
        else if (event == QLatin1String(Archived))
            r.archived.insert(file, sha);
    }
    return r;
}

ArchiveAuditReader::Reading ArchiveAuditReader::Read(const QString &programFolder)
{
    const QString path = programFolder + QLatin1Char('/') + QLatin1String(AuditLog::FileName);
    QFile file(path);
    // A log that does not exist yet reads as readable and empty.
    if (!file.exists()) {
        Reading r;
        r.readable = true;
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Reading r;
        r.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return r;
    }
    const QString folder = programFolder;
    const bool headThere = QFile::exists(folder + QLatin1Char('/') + QLatin1String(AuditHead::FileName));
    const std::optional<AuditHead> head = AuditHead::ReadIn(folder);
    Reading r = Parse(file.readAll(), head);
    if (headThere && !head) {
        r.chain.ok = false;
        r.chain.line = 0;
        r.chain.problem = Txt(1030).arg(QLatin1String(AuditHead::FileName));
    }
    return r;
}
