/*
 * Checks every archived version of each serial's audit head against the local audit log. Run lists
 * all versions of the key "<serial>/<head file name>" page by page through the bucket's version
 * listing, then fetches each version. Versions whose workstation metadata names another machine
 * are only counted. For each of the rest it records a Finding. The Finding carries a problem when
 * the stored SHA-256 metadata disagrees with the body, the head does not parse, the head names
 * more lines than the log has, or the log line it names hashes differently from its recorded last
 * hash. Broken counts the findings that carry a problem.
 */
#include "archive/ArchiveHeadCheck.h"

#include "archive/FleetArchive.h"
#include "archive/S3Client.h"
#include "device/AuditChain.h"
#include "device/AuditHead.h"
#include "device/AuditLog.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// One entry of the version listing; only the fields the check reports or fetches by are kept.
struct Version
{
    QString key;
    QString versionId;
    QString lastModified;
};

// One page of the bucket's version list; *more with the markers of the next.
QList<Version> ParseVersions(const QByteArray &xml, bool *more, QString *nextKey, QString *nextVersion)
{
    QList<Version> versions;
    QXmlStreamReader r(xml);
    *more = false;
    Version current;
    // Key, VersionId and LastModified are taken only inside a Version element, so delete markers,
    // which carry the same child elements, are left out.
    bool inVersion = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto name = r.name();
            if (name == QLatin1String("Version")) {
                inVersion = true;
                current = Version();
            } else if (name == QLatin1String("IsTruncated")) {
                *more = r.readElementText().trimmed() == QLatin1String("true");
            } else if (name == QLatin1String("NextKeyMarker")) {
                *nextKey = r.readElementText();
            } else if (name == QLatin1String("NextVersionIdMarker")) {
                *nextVersion = r.readElementText();
            } else if (inVersion && name == QLatin1String("Key")) {
                current.key = r.readElementText();
            } else if (inVersion && name == QLatin1String("VersionId")) {
                current.versionId = r.readElementText();
            } else if (inVersion && name == QLatin1String("LastModified")) {
                current.lastModified = r.readElementText();
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("Version")) {
            inVersion = false;
            // A version is added at its end tag, so a field its element lacks stays empty.
            versions << current;
        }
    }
    return versions;
}

}

ArchiveHeadCheck::ArchiveHeadCheck(const ArchiveSettings &settings, const QString &programFolder)
    : m_settings(settings)
    , m_programFolder(programFolder)
{
}

int ArchiveHeadCheck::Broken() const
{
    // Counts findings with a non-empty problem; with three findings of which one has a problem,
    // Broken is 1.
    int n = 0;
    for (const Finding &f : m_findings)
        n += f.problem.isEmpty() ? 0 : 1;
    return n;
}

bool ArchiveHeadCheck::Run(QStringList serials)
{
    // Earlier results are cleared first, so a failed run leaves no stale findings beside its
    // error.
    m_findings.clear();
    m_others = 0;
    m_error.clear();
    if (const QString problem = m_settings.Problem(); !problem.isEmpty()) {
        m_error = problem;
        return false;
    }
    // Serials come from the unit folder names, e.g. "SNo0042" gives "0042".
    if (serials.isEmpty())
        for (const QString &folder : FleetArchive::UnitFolders(m_programFolder))
            serials << FleetArchive::SerialOf(folder);

    const QString logPath = m_programFolder + QLatin1Char('/') + QLatin1String(AuditLog::FileName);
    QFile file(logPath);
    QList<QByteArray> lines;
    // A missing log is not an error: lines stays empty, so every archived head with more than 0
    // lines is reported as ahead of the log.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("%1: %2").arg(logPath, file.errorString());
            return false;
        }
        lines = AuditChain::Lines(file.readAll());
    }

    S3Client s3(m_settings);
    const QByteArray workstation = FleetArchive::WorkstationId();
    for (const QString &serial : serials) {
        const QString key = serial + QLatin1Char('/') + QLatin1String(AuditHead::FileName);
        QList<Version> versions;
        QString keyMarker;
        QString versionMarker;
        for (int page = 0; page < 10000; ++page) {
            S3Query query = {{QStringLiteral("prefix"), key}, {QStringLiteral("versions"), QString()}};
            if (!keyMarker.isEmpty())
                query.append({QStringLiteral("key-marker"), keyMarker});
            if (!versionMarker.isEmpty())
                query.append({QStringLiteral("version-id-marker"), versionMarker});
            const S3Response list = s3.Bucket("GET", query);
            if (!list.ok()) {
                m_error = Txt(1031).arg(serial, list.Describe());
                return false;
            }
            bool more = false;
            // Markers are cleared before each page is parsed, so a page that returns none ends the
            // loop even when it says more follow.
            keyMarker.clear();
            versionMarker.clear();
            // The prefix also matches longer keys that begin with the same text, so only exact
            // matches are kept.
            for (const Version &v : ParseVersions(list.body, &more, &keyMarker, &versionMarker))
                if (v.key == key)
                    versions << v;
            if (!more || keyMarker.isEmpty())
                break;
        }
        for (const Version &v : versions) {
            // One failed fetch ends the run with Error(); findings gathered before it stay in
            // Findings().
            const S3Response get = s3.Get(key, v.versionId);
            if (!get.ok()) {
                m_error = Txt(1032).arg(key, v.versionId, get.Describe());
                return false;
            }
            // FleetArchive tags the files it archives besides pictures with this metadata; a head
            // from another workstation belongs to another log.
            if (get.header("x-amz-meta-workstation") != workstation) {
                ++m_others;
                continue;
            }
            Finding f{serial, v.versionId, v.lastModified, QString()};
            const std::optional<AuditHead> head = AuditHead::Parse(get.body);
            // The body must match its SHA-256 metadata and parse as a head before its line count
            // is trusted.
            if (get.header("x-amz-meta-sha256") != S3Client::Sha256Hex(get.body) || !head) {
                f.problem = Txt(1033);
            } else if (head->lines > lines.size()) {
                f.problem = Txt(1034).arg(lines.size()).arg(head->lines);
            } else if (head->lines > 0 && AuditChain::LineHash(lines.at(head->lines - 1)) != head->lastSha256) {
                f.problem = Txt(1035).arg(head->lines);
            }
            m_findings << f;
        }
    }
    return true;
}
