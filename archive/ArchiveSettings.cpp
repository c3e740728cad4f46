/*
 * Builds ArchiveSettings from the program's stored settings, overlaid by environment variables,
 * with keys from the environment or a credentials file. It also writes back the non-secret part
 * and validates the whole in Problem. Load reads stored values first, so each non-empty
 * environment value replaces them.
 */
#include "archive/ArchiveSettings.h"

#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

namespace {

QString Env(const char *name)
{
    // Values are trimmed, so a variable holding only spaces counts as unset.
    return qEnvironmentVariable(name).trimmed();
}

}

ArchiveSettings ArchiveSettings::Load(QSettings *store)
{
    ArchiveSettings s;
    if (store) {
        s.endpoint = store->value(QStringLiteral("Archive/Endpoint")).toString().trimmed();
        s.bucket = store->value(QStringLiteral("Archive/Bucket")).toString().trimmed();
        const QString region = store->value(QStringLiteral("Archive/Region")).toString().trimmed();
        // An empty stored region keeps the default "us-east-1".
        if (!region.isEmpty())
            s.region = region;
        bool ok = false;
        // Read as text because Store writes it as text; a value that is not a whole number keeps
        // the default retention.
        const int days = store->value(QStringLiteral("Archive/RetentionDays")).toString().toInt(&ok);
        if (ok)
            s.retentionDays = days;
    }
    if (!Env("VIMBROLA_ARCHIVE_ENDPOINT").isEmpty())
        s.endpoint = Env("VIMBROLA_ARCHIVE_ENDPOINT");
    if (!Env("VIMBROLA_ARCHIVE_BUCKET").isEmpty())
        s.bucket = Env("VIMBROLA_ARCHIVE_BUCKET");
    // AWS_REGION wins over AWS_DEFAULT_REGION.
    if (!Env("AWS_REGION").isEmpty())
        s.region = Env("AWS_REGION");
    else if (!Env("AWS_DEFAULT_REGION").isEmpty())
        s.region = Env("AWS_DEFAULT_REGION");
    if (!Env("VIMBROLA_ARCHIVE_RETENTION_DAYS").isEmpty()) {
        bool ok = false;
        const int days = Env("VIMBROLA_ARCHIVE_RETENTION_DAYS").toInt(&ok);
        // A value that is not a number becomes 0, which is out of range, so Problem reports it
        // instead of the default applying quietly.
        s.retentionDays = ok ? days : 0;  // told by Problem()
    }
    s.caBundle = Env("AWS_CA_BUNDLE");

    // If either key variable is set, both keys come from the environment and no file is read; with
    // only one set, the other stays empty and Problem reports it.
    if (!Env("AWS_ACCESS_KEY_ID").isEmpty() || !Env("AWS_SECRET_ACCESS_KEY").isEmpty()) {
        s.accessKey = Env("AWS_ACCESS_KEY_ID");
        s.secretKey = Env("AWS_SECRET_ACCESS_KEY");
        s.sessionToken = Env("AWS_SESSION_TOKEN");
        s.keysFrom = Txt(1017);
    } else {
        QString file = Env("AWS_SHARED_CREDENTIALS_FILE");
        if (file.isEmpty())
            file = QDir::homePath() + QStringLiteral("/.aws/credentials");
        QString profile = Env("AWS_PROFILE");
        if (profile.isEmpty())
            profile = QStringLiteral("default");
        // keysFrom stays empty when ReadCredentials returns false.
        if (ReadCredentials(file, profile, &s.accessKey, &s.secretKey, &s.sessionToken))
            s.keysFrom = Txt(1018).arg(profile, file);
    }
    return s;
}

void ArchiveSettings::Store(QSettings &store) const
{
    // Only these four values reach the store; keys and the CA bundle never do.
    store.setValue(QStringLiteral("Archive/Endpoint"), endpoint);
    store.setValue(QStringLiteral("Archive/Bucket"), bucket);
    store.setValue(QStringLiteral("Archive/Region"), region);
    store.setValue(QStringLiteral("Archive/RetentionDays"), QString::number(retentionDays));
}

QString ArchiveSettings::Problem() const
{
    // Checks run in this order and the first failing one is reported.
    if (endpoint.isEmpty())
        return Txt(1019);
    const QUrl url(endpoint);
    // The endpoint must be http or https with a host, at most the root path and no query; a path
    // such as "/bucket" fails, since the bucket has its own field.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        || url.host().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery())
        return Txt(1020).arg(endpoint);
    // Keys in the address would end up in messages and in the audit log.
    if (!url.userInfo().isEmpty())
        return Txt(1021);
    if (bucket.isEmpty())
        return Txt(1022);
    // S3's rules for bucket names; anything else would land in the path.
    for (const QChar c : bucket)
        if (!(c.isLower() || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) || c.unicode() > 127)
            return Txt(1023).arg(bucket);
    if (bucket.size() < 3 || bucket.size() > 63)
        return Txt(1023).arg(bucket);
    // The region is otherwise free text; only an empty one or one containing a colon is rejected.
    if (region.isEmpty() || region.contains(QLatin1Char(':')))
        return Txt(1024).arg(region);
    // Retention must lie between 1 and 36500 days.
    if (retentionDays < 1 || retentionDays > 36500)
        return Txt(1025);
    if (accessKey.isEmpty() || secretKey.isEmpty())
        return Txt(1026);
    return QString();
}

bool ArchiveSettings::ReadCredentials(const QString &path, const QString &profile, QString *accessKey,
                                      QString *secretKey, QString *sessionToken)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inProfile = false;
    bool found = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Blank lines and lines starting with # or ; are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Section names are trimmed, so "[ default ]" selects profile "default".
            inProfile = line.mid(1, line.size() - 2).trimmed() == profile;
            // found stays true once the profile has appeared, even while later sections are read.
            found = found || inProfile;
            continue;
        }
        if (!inProfile)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Key names compare without regard to case; values keep theirs. A key repeated within the
        // profile takes its last value.
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("aws_access_key_id"))
            *accessKey = value;
        else if (key == QLatin1String("aws_secret_access_key"))
            *secretKey = value;
        else if (key == QLatin1String("aws_session_token"))
            *sessionToken = value;
    }
    // The profile must be present and both keys non-empty; the session token is optional.
    return found && !accessKey->isEmpty() && !secretKey->isEmpty();
}
