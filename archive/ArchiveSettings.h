#pragma once

#include <QString>

class QSettings;

// Where the fleet archive is and who writes into it. The names follow what
// S3 users know: the endpoint, bucket and region of the archive and the
// retention of each object in days. Each value comes from a command-line
// option, else the environment (VIMBROLA_ARCHIVE_ENDPOINT,
// VIMBROLA_ARCHIVE_BUCKET, AWS_REGION or AWS_DEFAULT_REGION,
// VIMBROLA_ARCHIVE_RETENTION_DAYS), else the program's settings (section
// "Archive"). The keys come only from AWS_ACCESS_KEY_ID and
// AWS_SECRET_ACCESS_KEY, or from the profile (AWS_PROFILE, else "default")
// of ~/.aws/credentials (AWS_SHARED_CREDENTIALS_FILE names another file);
// the program never stores them.
struct ArchiveSettings
{
    static constexpr int DefaultRetentionDays = 3650;

    QString endpoint;        // http(s)://host[:port], without the bucket
    QString bucket;
    QString region = QStringLiteral("us-east-1");
    int retentionDays = DefaultRetentionDays;
    QString accessKey;
    QString secretKey;
    QString sessionToken;    // AWS_SESSION_TOKEN, for temporary keys
    QString caBundle;        // AWS_CA_BUNDLE: a CA file for a private TLS endpoint
    QString keysFrom;        // where the keys came from, for messages

    // Environment over stored settings; store may be null.
    static ArchiveSettings Load(QSettings *store);
    // Keeps endpoint, bucket, region and retention (never the keys).
    void Store(QSettings &store) const;

    // Empty when the archive can be used; else what is missing or wrong.
    QString Problem() const;

    // The profile's keys from a credentials file in the usual INI form;
    // false when the file or the profile is not there.
    static bool ReadCredentials(const QString &path, const QString &profile, QString *accessKey,
                                QString *secretKey, QString *sessionToken);
};
