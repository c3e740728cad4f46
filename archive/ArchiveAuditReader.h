#pragma once

#include "device/AuditChain.h"

#include <QHash>
#include <QString>

// What the archive needs from the program folder's audit log: the chain's
// state, the hash each picture had when it was downloaded (the picture's
// truth) and the hash each picture had when it was archived. The log is
// read as its lines are written: tab-separated, escaped values, the event
// in field 2, the file name in field 6 and its SHA-256 in field 7.
namespace ArchiveAuditReader {

constexpr const char *Archived = "picture archived";

struct Reading
{
    bool readable = false;
    QString error;                      // why it could not be read
    AuditChain::Result chain;           // checked against the head beside the log
    QHash<QString, QString> downloaded; // picture name -> SHA-256 of its last download
    QHash<QString, QString> archived;   // picture name -> SHA-256 it was last archived with
};

// Reads and checks "audit.log" with "audit.log.head" in programFolder.
Reading Read(const QString &programFolder);
// The same, from the log's bytes and its head.
Reading Parse(const QByteArray &log, const std::optional<AuditHead> &head);

}
