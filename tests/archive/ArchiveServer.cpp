/*
 * Finds the archive server started for this run, hands tests its environment, settings and gateway
 * control, and builds unit folders the way a download leaves them. Find reads DIR/env into a
 * process environment for child processes. It also copies the five required variables into this
 * process's own environment. Settings loads with no stored settings, so it reads those variables
 * and works only after Find has succeeded. MakeUnitFolder writes the pictures, their SHA256SUMS
 * lines and one audit-log download record for each.
 */
#include "ArchiveServer.h"

#include "device/AuditLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

bool ArchiveServer::Find(QString *why, bool *skip)
{
    m_dir = qEnvironmentVariable("VIMBROLA_ARCHIVE_SERVER_DIR");
    m_script = qEnvironmentVariable("VIMBROLA_ARCHIVE_SCRIPT");
    *skip = false;
    QFile env(m_dir + QStringLiteral("/env"));
    // An empty m_dir still gives the path "/env". The skip-or-fail choice is made only when that
    // file cannot be opened: a missing radosgw or ceph-mon means skip, and otherwise the server
    // should have started, so it is a failure.
    if (m_dir.isEmpty() || !env.open(QIODevice::ReadOnly)) {
        if (QStandardPaths::findExecutable(QStringLiteral("radosgw")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("ceph-mon")).isEmpty()) {
            *skip = true;
            *why = QStringLiteral("the Ceph packages (ceph-mon ceph-osd radosgw ceph-common) are not installed: "
                                  "no archive server to test against (sh scripts/install-deps.sh installs them)");
        } else {
            *why = QStringLiteral("the archive server did not start: no %1/env (run through ctest, whose setup test "
                                  "archive_server_start starts it)").arg(m_dir);
        }
        return false;
    }
    // Starts from the whole system environment, so child processes keep PATH and HOME, and the
    // file's values override any that already exist.
    m_env = QProcessEnvironment::systemEnvironment();
    // Lines of the form NAME=VALUE; export NAME
    for (const QByteArray &line : env.readAll().split('\n')) {
        // Only the text before the first ';' counts, and the name ends at the first '=', so a
        // value may contain '='. For example, "AWS_REGION=x; export AWS_REGION" inserts AWS_REGION
        // = x. Quotes are kept as written.
        const QByteArray assignment = line.split(';').first().trimmed();
        const qsizetype eq = assignment.indexOf('=');
        // eq <= 0 drops blank lines and lines with no name before '='.
        if (eq > 0)
            m_env.insert(QString::fromUtf8(assignment.left(eq)), QString::fromUtf8(assignment.mid(eq + 1)));
    }
    for (const char *name : {"VIMBROLA_ARCHIVE_ENDPOINT", "VIMBROLA_ARCHIVE_BUCKET", "AWS_REGION", "AWS_ACCESS_KEY_ID",
                             "AWS_SECRET_ACCESS_KEY"}) {
        if (m_env.value(QLatin1String(name)).isEmpty()) {
            *why = QStringLiteral("%1/env does not set %2").arg(m_dir, QLatin1String(name));
            return false;
        }
        // Copied into this process too, so ArchiveSettings::Load and S3Client in the test itself
        // see the same server as the child processes.
        qputenv(name, m_env.value(QLatin1String(name)).toUtf8());
    }
    return true;
}

ArchiveSettings ArchiveServer::Settings() const
{
    return ArchiveSettings::Load(nullptr);
}

bool ArchiveServer::Gateway(bool start) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("sh"), {m_script, start ? QStringLiteral("gateway-start") : QStringLiteral("gateway-stop"), m_dir});
    // True only when the script ends within 120 s, exits normally and returns code 0. A script
    // that is still running at the timeout counts as a failure.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList MakeUnitFolder(const QString &programFolder, const QString &serial, int count, int size)
{
    const QString folder = programFolder + QStringLiteral("/SNo") + serial;
    QDir().mkpath(folder);
    AuditLog log(programFolder);
    QStringList names;
    QFile sums(folder + QStringLiteral("/SHA256SUMS"));
    sums.open(QIODevice::WriteOnly | QIODevice::Append);
    for (int i = 0; i < count; ++i) {
        // The counter is i+1, padded to four digits, and the last two digits are i % 60. So i = 0
        // gives serial_0001_…_144000.jpg and i = 61 gives serial_0062_…_144001.jpg. Names stay
        // unique and sort in creation order for counts up to 9999.
        const QString name = QStringLiteral("%1_%2_20240315_1440%3.jpg").arg(serial).arg(i + 1, 4, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
        // The fill comes from the name's hash, forced odd, and stepped by multiply-and-add. Each
        // step's top eight bits become the next byte, so different names get different contents.
        quint32 x = qHash(name) | 1;
        // Fills to size-2 before the two closing bytes, so size 4000 gives exactly 4000 bytes. Any
        // size of 6 or less still gives 6 bytes, the four leading and two closing ones.
        while (bytes.size() < size - 2) {
            x = x * 1103515245u + 12345u;
            bytes.append(static_cast<char>(x >> 24));
        }
        bytes.append("\xFF\xD9", 2);
        QFile f(folder + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        // One "hash, two spaces, name" line per picture. The file is opened for append, so calling
        // this twice on one folder adds a second set of lines.
        sums.write(sha.toLatin1() + "  " + name.toUtf8() + '\n');
        // A fixed stamp is used, and the archive later checks each picture's bytes against the
        // hash in this Downloaded line.
        log.Record(AuditStamp{serial, QStringLiteral("15/03/24 14:40:00")}, QLatin1String(AuditLog::Downloaded), name, sha);
        names << name;
    }
    return names;
}
