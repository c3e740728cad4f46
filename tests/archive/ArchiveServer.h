#pragma once

#include "archive/ArchiveSettings.h"

#include <QProcessEnvironment>
#include <QString>

// The radosgw the setup test started for this run (scripts/archive-server.sh),
// as its DIR/env file describes it.
class ArchiveServer
{
public:
    // False with *why when there is none: skip when the packages are
    // missing (*skip), fail when they are there and it did not start.
    bool Find(QString *why, bool *skip);

    QProcessEnvironment Environment() const { return m_env; }
    ArchiveSettings Settings() const;
    // Stops or starts radosgw alone; the cluster keeps its objects.
    bool Gateway(bool start) const;

private:
    QString m_dir;
    QString m_script;
    QProcessEnvironment m_env;
};

// Makes a unit folder SNo<serial> in programFolder holding count pictures of
// about size bytes, each recorded as downloaded in the audit log as the
// program records a download. Returns the pictures' names.
QStringList MakeUnitFolder(const QString &programFolder, const QString &serial, int count, int size);
