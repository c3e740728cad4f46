#pragma once

#include "archive/ArchiveSettings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

class S3Client;
struct S3Response;

// How far a run is, per unit folder: pictures and bytes done of the folder's.
struct ArchiveProgress
{
    QString folder;        // the unit folder's name, "SNo35012345"
    QString file;          // what is sent or checked now
    int folderIndex = 0;   // 0-based, of folderCount
    int folderCount = 0;
    int picturesDone = 0;
    int picturesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

// One file of a run and what became of it.
struct ArchivedFile
{
    enum class State {
        Archived,  // sent (or found sent), read back and checked: in write-once storage
        Skipped,   // already archived with the same hash
        Refused,   // must not be archived as good (modified, not recorded, no retention)
        Failed,    // not archived this time; the next run tries again
    };
    QString serial;
    QString name;
    QString key;           // the object's key in the bucket
    bool picture = true;   // else the folder's SHA256SUMS, audit.log or its head
    State state = State::Failed;
    QString versionId;
    QString why;           // for Refused and Failed
    qint64 bytes = 0;

    static const char *StateName(State state);  // "archived", "skipped", "refused", "failed"
};

// Archives unit picture folders into an S3 bucket with object lock: each
// picture, the folder's SHA256SUMS and the program folder's audit.log and
// its head go to BUCKET/<serial>/<file name>, each with COMPLIANCE retention
// until now + the retention days. Every object is then read back: its lock
// and date (HEAD) and its bytes' SHA-256 (GET) against the hash the audit
// log recorded when the picture was downloaded. Only then is the picture
// recorded as archived, with the object's version, in the audit log. What
// the log already records as archived with the same hash is skipped; a
// picture found already sent by a run that was cut off is checked and
// recorded without sending it again. Local files are only ever read.
class FleetArchive
{
public:
    FleetArchive(const ArchiveSettings &settings, const QString &programFolder);
    ~FleetArchive();

    std::function<void(const ArchiveProgress &)> Progressed;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTimeUtc(); };
    // Set from another thread: the run ends before the next file.
    std::atomic<bool> stop{false};

    // unitFolders: paths of "SNo..." folders; empty: every unit folder of
    // the program folder. True when every file was archived or skipped.
    bool Run(QStringList unitFolders);

    const QList<ArchivedFile> &Files() const { return m_files; }
    int Count(ArchivedFile::State state, bool picturesOnly = true) const;
    // Why the run ended early, or what kept it from starting; empty when it
    // went through (files may still have been refused or failed).
    QString Error() const { return m_error; }
    const ArchiveSettings &Settings() const { return m_settings; }

    static QStringList UnitFolders(const QString &programFolder);
    // "SNo35012345" -> "35012345"; empty for a folder that is no unit folder.
    static QString SerialOf(const QString &unitFolder);
    // What this workstation's heads and logs are marked with in the archive.
    static QByteArray WorkstationId();
    // A retain-until date as the server gives it back; invalid when it is none.
    static QDateTime ParseRetainUntil(const QByteArray &text);

private:
    bool CheckBucket();
    bool ArchiveFolder(const QString &folder, int index, int count);
    // Sends bytes as key unless it is there already, then checks it. False
    // when the server stopped answering (m_error says so).
    bool Send(ArchivedFile &file, const QByteArray &bytes, const QByteArray &sha256, const QByteArray &contentType,
              bool skipWhenLatest);
    // The lock and the bytes of one version, read back. Empty when good.
    QString Check(const QString &key, const QString &versionId, const QByteArray &sha256, const QDateTime &retainUntil,
                  bool *refused, bool *down);
    bool Down(const S3Response &response, const QString &what);

    ArchiveSettings m_settings;
    QString m_programFolder;
    S3Client *m_s3;
    QList<ArchivedFile> m_files;
    QString m_error;
    QDateTime m_retainUntil;
    QHash<QString, QString> m_downloaded;
    QHash<QString, QString> m_archived;
};
