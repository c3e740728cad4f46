#pragma once

#include "device/AuditHead.h"
#include "print/EvidenceExport.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The PDF of an evidence export: the printed page of each picture, a
// picture whose hash no longer matches marked "MODIFIED" across it, then a
// summary: the units' serial numbers, each picture's name and full
// SHA-256, the audit log's head, and when and by whom it was exported.
namespace EvidencePdf {

struct Summary
{
    QList<ExportedPicture> pictures;
    AuditHead head;
    QDateTime when;
    QString user;
    QString folder;
    // The audit log as copied: a log that does not hold is marked on the
    // first page.
    AuditChain::Result check;
    QString workstation;
    QStringList serials;
};

bool Write(const QString &path, const Summary &summary, QString *error);

}
