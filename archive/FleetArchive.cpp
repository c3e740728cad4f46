/*
 * Sends each unit folder's JPEG pictures, then its manifest, a copy of the audit log and its head,
 * to an S3 bucket under COMPLIANCE object lock, and verifies each stored version. Run validates
 * the settings and folders and reads the audit log, refusing to go on when its chain is broken. It
 * then checks that the bucket has object lock enabled, fixes one retain-until time for the whole
 * run and calls ArchiveFolder per folder. ArchiveFolder sends a picture only when its SHA-256
 * equals the one the log recorded at download, and records each picture archived as a new log
 * line. Send looks at the key's latest version first to skip or reuse it; otherwise it puts a new
 * version, which Check verifies.
 */
#include "archive/FleetArchive.h"

#include "archive/ArchiveAuditReader.h"
#include "archive/S3Client.h"
#include "device/AuditLog.h"
#include "resources/StringTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

constexpr const char *ManifestName = "SHA256SUMS";

// Lower-case hex, the form kept in the log and in the x-amz-meta-sha256 metadata.
QByteArray Sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool ReadWhole(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    // A read error after opening is reported too, so a short read does not pass as the whole file.
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString RetainText(const QDateTime &when)
{
    // Whole seconds in UTC with a trailing Z, the form used for the lock header and the log
    // detail.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

}

const char *ArchivedFile::StateName(State state)
{
    switch (state) {
    case State::Archived: return "archived";
    case State::Skipped: return "skipped";
    case State::Refused: return "refused";
    case State::Failed: return "failed";
    }
    return "";
}

FleetArchive::FleetArchive(const ArchiveSettings &settings, const QString &programFolder)
    : m_settings(settings)
    , m_programFolder(programFolder)
    , m_s3(new S3Client(settings))
{
}

FleetArchive::~FleetArchive()
{
    delete m_s3;
}

QStringList FleetArchive::UnitFolders(const QString &programFolder)
{
    QStringList folders;
    const QDir dir(programFolder);
    // Only subfolders whose names start with "SNo", sorted by name, are unit folders.
    for (const QString &name : dir.entryList({QStringLiteral("SNo*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        folders << dir.filePath(name);
    return folders;
}

QString FleetArchive::SerialOf(const QString &unitFolder)
{
    const QString name = QFileInfo(QDir::cleanPath(unitFolder)).fileName();
    // "SNo" alone has no serial; e.g. ".../SNo0042/" cleans to "SNo0042" and gives "0042".
    if (!name.startsWith(QLatin1String("SNo")) || name.size() <= 3)
        return QString();
    const QString serial = name.mid(3);
    // It becomes a path segment of the key.
    if (serial == QLatin1String(".") || serial == QLatin1String(".."))
        return QString();
    return serial;
}

QByteArray FleetArchive::WorkstationId()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    // Without a unique machine id, the host name is used, percent-encoded so it can travel in a
    // metadata header.
    return id.isEmpty() ? QSysInfo::machineHostName().toUtf8().toPercentEncoding() : id;
}

QDateTime FleetArchive::ParseRetainUntil(const QByteArray &text)
{
    // "2036-12-13T11:14:43Z" or with a fraction of a second; the whole
    // seconds are enough to compare.
    if (text.size() < 20 || !text.endsWith('Z'))
        return QDateTime();
    // The first 19 characters hold the time to the second; any fraction before the Z is dropped.
    QDateTime when = QDateTime::fromString(QString::fromLatin1(text.left(19)), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!when.isValid())
        return QDateTime();
    // Marked as UTC so that comparisons with the UTC retention times hold.
    when.setTimeSpec(Qt::UTC);
    return when;
}

int FleetArchive::Count(ArchivedFile::State state, bool picturesOnly) const
{
    int n = 0;
    for (const ArchivedFile &f : m_files)
        n += (f.state == state && (f.picture || !picturesOnly)) ? 1 : 0;
    return n;
}

bool FleetArchive::Down(const S3Response &response, const QString &what)
{
    // No answer, or a server that is going away: the rest would fail too.
    if (response.answered() && response.status < 500)
        return false;
    m_error = Txt(1036).arg(what, response.Describe());
    return true;
}

bool FleetArchive::CheckBucket()
{
    // The object-lock subresource returns the bucket's lock configuration.
    const S3Response r = m_s3->Bucket("GET", {{QStringLiteral("object-lock"), QString()}});
    const QString bucket = m_settings.bucket;
    if (!r.answered()) {
        m_error = Txt(1037).arg(r.transportError);
        return false;
    }
    const QString code = r.errorCode();
    // A 403 or a key or signature error points at the keys, so the message names where they came
    // from.
    if (r.status == 403 || code == QLatin1String("InvalidAccessKeyId") || code == QLatin1String("SignatureDoesNotMatch")) {
        m_error = Txt(1038).arg(m_s3->Endpoint(), m_settings.keysFrom, r.Describe());
        return false;
    }
    if (code == QLatin1String("NoSuchBucket")) {
        m_error = Txt(1039).arg(bucket, m_s3->Endpoint());
        return false;
    }
    // A bucket without a lock configuration gets the same message as one whose lock is not
    // enabled.
    if (code == QLatin1String("ObjectLockConfigurationNotFoundError")) {
        m_error = Txt(1040).arg(bucket);
        return false;
    }
    if (!r.ok()) {
        m_error = Txt(1041).arg(bucket, r.Describe());
        return false;
    }
    QXmlStreamReader xml(r.body);
    bool enabled = false;
    // Only the value "Enabled" counts.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("ObjectLockEnabled"))
            enabled = xml.readElementText().trimmed() == QLatin1String("Enabled");
    }
    if (!enabled) {
        m_error = Txt(1040).arg(bucket);
        return false;
    }
    return true;
}

bool FleetArchive::Run(QStringList unitFolders)
{
    m_files.clear();
    m_error.clear();
    // The settings are checked before any folder or network access.
    if (const QString problem = m_settings.Problem(); !problem.isEmpty()) {
        m_error = problem;
        return false;
    }
    if (unitFolders.isEmpty())
        unitFolders = UnitFolders(m_programFolder);
    for (const QString &folder : unitFolders) {
        // Every folder is checked before anything is sent, so a bad one ends the run with nothing
        // uploaded.
        if (SerialOf(folder).isEmpty() || !QFileInfo(folder).isDir()) {
            m_error = Txt(1042).arg(folder);
            return false;
        }
    }
    // An empty list here means the program folder has no unit folders.
    if (unitFolders.isEmpty()) {
        m_error = Txt(1043).arg(m_programFolder);
        return false;
    }

    // The log is the pictures' truth: a log whose chain is broken cannot
    // vouch for any of them.
    const ArchiveAuditReader::Reading log = ArchiveAuditReader::Read(m_programFolder);
    const QString logPath = m_programFolder + QLatin1Char('/') + QLatin1String(AuditLog::FileName);
    if (!log.readable) {
        m_error = log.error;
        return false;
    }
    if (!log.chain.ok) {
        m_error =
            Txt(1044).arg(logPath, log.chain.line > 0 ? QString::number(log.chain.line) : QString(), log.chain.problem);
        return false;
    }
    // Kept as members so Send's callers can consult them and newly archived pictures can be added
    // during the run.
    m_downloaded = log.downloaded;
    m_archived = log.archived;

    if (!CheckBucket())
        return false;
    // The whole run shares one retain-until time.
    m_retainUntil = Clock().toUTC().addDays(m_settings.retentionDays);
    // Cut to whole seconds: a stored time reads back without its fraction, and with milliseconds
    // left here Check would find it earlier than required and refuse every version.
    m_retainUntil.setTime(QTime(m_retainUntil.time().hour(), m_retainUntil.time().minute(), m_retainUntil.time().second()));

    // A folder that returns false ends the run; later folders are not touched.
    for (int i = 0; i < unitFolders.size(); ++i) {
        if (!ArchiveFolder(unitFolders.at(i), i, unitFolders.size()))
            return false;
    }
    // Refused and failed files do not stop the folders but make the run return false.
    for (const ArchivedFile &f : m_files)
        if (f.state == ArchivedFile::State::Refused || f.state == ArchivedFile::State::Failed)
            return false;
    return true;
}

bool FleetArchive::ArchiveFolder(const QString &folder, int index, int count)
{
    const QString serial = SerialOf(folder);
    const QDir dir(folder);
    const QStringList pictures = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    ArchiveProgress progress;
    progress.folder = dir.dirName();
    progress.folderIndex = index;
    progress.folderCount = count;
    progress.picturesTotal = pictures.size();
    // Totals are counted before sending, so the first progress report already shows them.
    for (const QString &name : pictures)
        progress.bytesTotal += QFileInfo(dir.filePath(name)).size();
    // Each call passes the current progress, with file naming the file about to go, or empty
    // between files.
    auto tell = [this, &progress](const QString &file) {
        progress.file = file;
        if (Progressed)
            Progressed(progress);
    };
    auto entry = [&serial](const QString &name, bool picture) {
        ArchivedFile f;
        f.serial = serial;
        f.name = name;
        f.key = serial + QLatin1Char('/') + name;
        f.picture = picture;
        return f;
    };
    tell(QString());

    AuditLog audit(m_programFolder);
    for (const QString &name : pictures) {
        // stop is read before each file, so a requested stop takes effect only between files.
        if (stop) {
            m_error = Txt(1045).arg(name);
            return false;
        }
        tell(name);
        ArchivedFile f = entry(name, true);
        QByteArray bytes;
        QString error;
        // An unreadable picture is listed with its reason and the folder goes on.
        if (!ReadWhole(dir.filePath(name), &bytes, &error)) {
            f.why = Txt(1046).arg(error);
            m_files << f;
        } else {
            f.bytes = bytes.size();
            const QByteArray sha = Sha256Hex(bytes);
            const QString recorded = m_downloaded.value(name);
            // A picture with no recorded download cannot be vouched for by the log.
            if (recorded.isEmpty()) {
                f.state = ArchivedFile::State::Refused;
                f.why = Txt(1047);
                m_files << f;
            } else if (recorded != QLatin1String(sha)) {
                f.state = ArchivedFile::State::Refused;
                f.why = Txt(1048).arg(QLatin1String(sha.left(16)), recorded.left(16));
                m_files << f;
            } else {
                // With this hash already recorded as archived, Send may skip a latest version that
                // is still locked; otherwise a matching latest version is verified and reported as
                // archived, so that it gets its log line.
                const bool sentBefore = m_archived.value(name) == QLatin1String(sha);
                // Send returns false only when the server is down; the file is still listed before
                // the run ends.
                if (!Send(f, bytes, sha, "image/jpeg", sentBefore)) {
                    m_files << f;
                    return false;
                }
                if (f.state == ArchivedFile::State::Archived) {
                    const QString detail = QStringLiteral("%1/%2/%3 version %4, COMPLIANCE until %5")
                                               .arg(m_s3->Endpoint(), m_settings.bucket, f.key, f.versionId,
                                                    RetainText(m_retainUntil));
                    // Each picture newly archived gets its log line before the log is copied
                    // below, so the copy sent includes it.
                    if (!audit.Record(AuditStamp{serial, QString()}, QLatin1String(ArchiveAuditReader::Archived), name,
                                      QLatin1String(sha), detail)) {
                        // The object is stored but not recorded, so the file counts as failed and
                        // Run returns false.
                        f.state = ArchivedFile::State::Failed;
                        f.why = Txt(1049).arg(f.versionId, audit.LastError());
                    } else {
                        // Keeps m_archived in step with the line just written.
                        m_archived.insert(name, QLatin1String(sha));
                    }
                }
                m_files << f;
            }
        }
        progress.picturesDone++;
        // Adds the size on disk, as bytesTotal was counted.
        progress.bytesDone += QFileInfo(dir.filePath(name)).size();
        tell(QString());
    }

    // The folder's manifest, then the log and its head as one state of both
    // (the log first, so that an archived head always has its log there).
    QList<std::pair<QString, QString>> extra;
    if (QFile::exists(dir.filePath(QLatin1String(ManifestName))))
        extra.append({QLatin1String(ManifestName), dir.filePath(QLatin1String(ManifestName))});
    // The temporary folder holding the copies is removed when copy goes out of scope.
    QTemporaryDir copy;
    AuditHead head;
    QString error;
    if (QFile::exists(audit.Path())) {
        // A failed copy lists the log as not sent; the manifest, if any, is still sent.
        if (!copy.isValid() || !audit.CopyTo(copy.path(), &head, &error)) {
            ArchivedFile f = entry(QLatin1String(AuditLog::FileName), false);
            f.why = Txt(1050).arg(error.isEmpty() ? copy.errorString() : error);
            m_files << f;
        } else {
            extra.append({QLatin1String(AuditLog::FileName), copy.filePath(QLatin1String(AuditLog::FileName))});
            extra.append({QLatin1String(AuditHead::FileName), copy.filePath(QLatin1String(AuditHead::FileName))});
        }
    }
    for (const auto &[name, path] : extra) {
        if (stop) {
            m_error = Txt(1045).arg(name);
            return false;
        }
        tell(name);
        ArchivedFile f = entry(name, false);
        QByteArray bytes;
        if (!ReadWhole(path, &bytes, &error)) {
            f.why = Txt(1046).arg(error);
            m_files << f;
            continue;
        }
        f.bytes = bytes.size();
        // skipWhenLatest is true, so a manifest, log or head already stored unchanged and still
        // locked is not sent again.
        const bool ok = Send(f, bytes, Sha256Hex(bytes), "text/plain; charset=utf-8", true);
        m_files << f;
        // Only a down server ends the folder here; other failures are listed and the loop goes on.
        if (!ok)
            return false;
    }
    tell(QString());
    return true;
}

// Returns false only when the server gave no answer or a 5xx, with file.why set; every other
// outcome returns true, with the result in file.state and file.why.
bool FleetArchive::Send(ArchivedFile &file, const QByteArray &bytes, const QByteArray &sha256,
                        const QByteArray &contentType, bool skipWhenLatest)
{
    // What the bucket holds now under the key: a run cut off after sending
    // leaves it there, and a file archived before is there already.
    const S3Response latest = m_s3->Head(file.key);
    if (Down(latest, file.key)) {
        file.why = latest.Describe();
        return false;
    }
    // A latest version with the same SHA-256 metadata may stand in for a new upload.
    if (latest.ok() && latest.header("x-amz-meta-sha256") == sha256) {
        bool refused = false;
        bool down = false;
        const QString versionId = QString::fromLatin1(latest.header("x-amz-version-id"));
        const QDateTime until = ParseRetainUntil(latest.header("x-amz-object-lock-retain-until-date"));
        // A skip needs skipWhenLatest, COMPLIANCE mode and a lock still in force now.
        if (skipWhenLatest && latest.header("x-amz-object-lock-mode") == "COMPLIANCE" && until > Clock()) {
            file.state = ArchivedFile::State::Skipped;
            file.versionId = versionId;
            return true;
        }
        // The existing version is checked against the present time, not m_retainUntil, so a lock
        // still running is accepted even if shorter than this run's retention.
        if (!skipWhenLatest) {
            const QString problem = Check(file.key, versionId, sha256, Clock().toUTC(), &refused, &down);
            if (down)
                return false;
            if (problem.isEmpty()) {
                file.state = ArchivedFile::State::Archived;
                file.versionId = versionId;
                return true;
            }
        }
        // Not as it should be: a new version is sent below.
    }

    // Each new version is locked in COMPLIANCE mode until m_retainUntil and carries its SHA-256,
    // which Check and later runs compare.
    S3Headers headers = {
        {"Content-Type", contentType},
        {"x-amz-object-lock-mode", "COMPLIANCE"},
        {"x-amz-object-lock-retain-until-date", RetainText(m_retainUntil).toLatin1()},
        {"x-amz-meta-sha256", sha256},
    };
    // Only the files besides pictures carry the workstation id, which ArchiveHeadCheck uses to
    // tell this workstation's heads apart.
    if (!file.picture)
        headers.append({"x-amz-meta-workstation", WorkstationId()});
    const S3Response put = m_s3->Put(file.key, bytes, headers);
    if (Down(put, file.key)) {
        file.why = put.Describe();
        return false;
    }
    // A 4xx refusal is listed with its reason and the run goes on with the next file.
    if (!put.ok()) {
        file.why = Txt(1051).arg(put.Describe());
        return true;
    }
    const QByteArray etag = put.header("etag");
    const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    // The returned ETag is compared with the quoted MD5 hex of the bytes sent; an empty ETag is
    // not compared.
    if (!etag.isEmpty() && etag != '"' + md5 + '"') {
        file.why = Txt(1052).arg(QString::fromLatin1(etag), QString::fromLatin1(md5));
        return true;
    }
    file.versionId = QString::fromLatin1(put.header("x-amz-version-id"));
    // Without a version id the stored object cannot be verified or locked by version, so the file
    // is refused.
    if (file.versionId.isEmpty()) {
        file.state = ArchivedFile::State::Refused;
        file.why = Txt(1053).arg(m_settings.bucket);
        return true;
    }
    bool refused = false;
    bool down = false;
    // The new version must be locked at least until m_retainUntil.
    const QString problem = Check(file.key, file.versionId, sha256, m_retainUntil, &refused, &down);
    if (down)
        return false;
    if (!problem.isEmpty()) {
        // A lock that falls short is Refused; a missing or altered version is Failed.
        file.state = refused ? ArchivedFile::State::Refused : ArchivedFile::State::Failed;
        file.why = problem;
        return true;
    }
    file.state = ArchivedFile::State::Archived;
    return true;
}

// Reads the exact version's lock with a HEAD request, then downloads it and hashes the body. *down
// is set after each request, so the caller stops when it is true; *refused is set only for a lock
// problem.
QString FleetArchive::Check(const QString &key, const QString &versionId, const QByteArray &sha256,
                            const QDateTime &retainUntil, bool *refused, bool *down)
{
    const S3Response head = m_s3->Head(key, versionId);
    if ((*down = Down(head, key)))
        return head.Describe();
    if (!head.ok())
        return Txt(1054).arg(head.Describe());
    const QByteArray mode = head.header("x-amz-object-lock-mode");
    const QDateTime until = ParseRetainUntil(head.header("x-amz-object-lock-retain-until-date"));
    // E.g. a GOVERNANCE lock, or one ending earlier than retainUntil, is refused.
    if (mode != "COMPLIANCE" || !until.isValid() || until < retainUntil) {
        *refused = true;
        return Txt(1055)
            .arg(QString::fromLatin1(mode), QString::fromLatin1(head.header("x-amz-object-lock-retain-until-date")),
                 RetainText(retainUntil));
    }
    const S3Response get = m_s3->Get(key, versionId);
    if ((*down = Down(get, key)))
        return get.Describe();
    if (!get.ok())
        return Txt(1056).arg(get.Describe());
    const QByteArray actual = Sha256Hex(get.body);
    // The whole body is hashed, so the stored metadata alone is not relied on.
    if (actual != sha256)
        return Txt(1057).arg(versionId, QString::fromLatin1(actual.left(16)), QString::fromLatin1(sha256.left(16)));
    return QString();
}
