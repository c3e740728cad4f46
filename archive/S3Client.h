#pragma once

#include "archive/ArchiveSettings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One answer of the archive server. status is the HTTP status, 0 when no
// answer came (then transportError says why: connection refused, timeout,
// certificate not trusted...).
struct S3Response
{
    long status = 0;
    QString transportError;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    bool answered() const { return status != 0; }
    bool ok() const { return status >= 200 && status < 300; }
    QByteArray header(const char *name) const { return headers.value(QByteArray(name)); }
    // S3's error code from an XML error body ("NoSuchBucket", "BadDigest").
    QString errorCode() const;
    // "HTTP 403 SignatureDoesNotMatch", or the transport error.
    QString Describe() const;
};

using S3Headers = QList<QPair<QByteArray, QByteArray>>;
using S3Query = QList<QPair<QString, QString>>;

// Requests to one bucket of an S3 server, signed with AWS Signature
// Version 4 by libcurl. Objects are addressed by path ("endpoint/bucket/key"),
// which every S3 server serves. Certificates of https endpoints are always
// verified (against AWS_CA_BUNDLE when that is set). One connection is kept
// and reused; an object of this class is used from one thread at a time.
class S3Client
{
public:
    explicit S3Client(const ArchiveSettings &settings);
    ~S3Client();
    S3Client(const S3Client &) = delete;
    S3Client &operator=(const S3Client &) = delete;

    // body is sent with its SHA-256 in x-amz-content-sha256 (curl does not add
    // it, and the server refuses the signature without it) and its MD5 in
    // Content-MD5, unless headers bring one.
    S3Response Put(const QString &key, const QByteArray &body, const S3Headers &headers = {});
    S3Response Head(const QString &key, const QString &versionId = QString());
    S3Response Get(const QString &key, const QString &versionId = QString());
    S3Response Delete(const QString &key, const QString &versionId = QString(), const S3Headers &headers = {});
    // Any request to one object ("?retention=&versionId=...").
    S3Response Object(const char *method, const QString &key, const S3Query &query, const QByteArray &body = QByteArray(),
                      const S3Headers &headers = {});
    // A request to the bucket itself ("?object-lock=", "?versions=&prefix=...").
    S3Response Bucket(const char *method, const S3Query &query, const QByteArray &body = QByteArray(),
                      const S3Headers &headers = {});

    // The key's path segments percent-encoded (everything but A-Z a-z 0-9 - . _ ~).
    static QByteArray EncodeKey(const QString &key);
    // Parameters sorted by name, percent-encoded, each as key=value: the
    // form in which curl signs the query and the server checks it.
    static QByteArray EncodeQuery(S3Query query);
    // The body's hashes as the headers want them.
    static QByteArray Sha256Hex(const QByteArray &body);
    static QByteArray Md5Base64(const QByteArray &body);

    QString Endpoint() const { return m_endpoint; }

private:
    S3Response Perform(const char *method, const QByteArray &path, const S3Query &query, const QByteArray &body,
                       const S3Headers &headers, bool noBody);

    ArchiveSettings m_settings;
    QString m_endpoint;
    void *m_curl = nullptr;
};
