#pragma once

#include "archive/ArchiveSettings.h"

#include <QString>
#include <QStringList>

// Compares the local audit log with every head of it this workstation has
// archived: each archived head (its line count and the SHA-256 of its last
// line) must still be a line of the local log. A log cut short after
// archiving, or rewritten with a chain of its own, no longer leads to the
// heads kept apart in write-once storage. Heads that other workstations
// archived under the same serial numbers belong to their own logs and are
// only counted.
class ArchiveHeadCheck
{
public:
    struct Finding
    {
        QString serial;
        QString versionId;
        QString archivedAt;  // the version's time as the server lists it
        QString problem;     // empty when the local log leads to it
    };

    ArchiveHeadCheck(const ArchiveSettings &settings, const QString &programFolder);

    // serials: whose heads to compare; empty: those of the program folder's
    // unit folders. False when the archive could not be asked (Error()).
    bool Run(QStringList serials);

    const QList<Finding> &Findings() const { return m_findings; }
    int Broken() const;
    int OtherWorkstations() const { return m_others; }
    QString Error() const { return m_error; }

private:
    ArchiveSettings m_settings;
    QString m_programFolder;
    QList<Finding> m_findings;
    int m_others = 0;
    QString m_error;
};
