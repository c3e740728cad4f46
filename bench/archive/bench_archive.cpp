// Wall and CPU time of archiving one unit folder of PICTURES pictures of
// about BYTES bytes (100 of 50 kB, 5 MB, by default) to the archive server
// that the environment names (scripts/archive-server.sh start DIR; . DIR/env),
// and of `s3cmd put` of the same files in the same run when s3cmd is
// installed. With VIMBROLA_ARCHIVE_SERVER_DIR=DIR the server's own CPU time
// (radosgw and the OSD) is shown too. Prints figures only.
//   usage: bench_archive [PICTURES] [BYTES]
// bench/archive/bench_archive.sh starts a server, runs this and stops it.
#include "archive/ArchiveSettings.h"
#include "archive/FleetArchive.h"
#include "device/AuditLog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Converts a timeval to seconds: 2 s and 500000 µs give 2.5.
double Seconds(const timeval &t)
{
    return t.tv_sec + t.tv_usec / 1e6;
}

// User plus system CPU time of this whole process so far. Callers subtract a reading taken before
// from one taken after.
double OwnCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// This counts only children that have finished and been waited for, so s3cmd's time appears only
// after waitForFinished returns.
double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// CPU seconds of the server's daemons so far, from /proc.
double ServerCpu(const QString &dir)
{
    // A daemon whose pid file or process is missing adds nothing, so the total covers only the
    // daemons that are running.
    double total = 0;
    for (const char *name : {"client.rgw.a", "osd.0", "mon.a"}) {
        QFile pidFile(dir + QStringLiteral("/run/") + QLatin1String(name) + QStringLiteral(".pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll().trimmed())));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The text is cut after the last ')' because the command name in parentheses may hold
        // spaces. The list then starts at the state field, so indices 11 and 12 are utime and
        // stime, in clock ticks: 250 + 50 ticks at 100 a second give 3 s.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            total += (fields.at(11).toDouble() + fields.at(12).toDouble()) / sysconf(_SC_CLK_TCK);
    }
    return total;
}

// Makes one unit folder of count files, each size bytes long (4 when size is smaller). Each file
// is recorded in the audit log as downloaded, with the hex SHA-256 of the bytes written, so the
// archive run has a hash to check each picture against. The paths are returned for s3cmd.
QStringList MakeFolder(const QString &programFolder, int count, int size)
{
    const QString serial = QStringLiteral("35090000");
    const QString folder = programFolder + QStringLiteral("/SNo") + serial;
    QDir().mkpath(folder);
    AuditLog log(programFolder);
    QStringList paths;
    // A fixed seed and recurrence write the same bytes on every run. Each step appends the top
    // byte of x.
    quint32 x = 12345;
    for (int i = 0; i < count; ++i) {
        // The number is i + 1, zero-padded to four digits: 0001, 0002 and so on.
        const QString name = QStringLiteral("%1_%2_20240315_144000_1.jpg").arg(serial).arg(i + 1, 4, 10, QLatin1Char('0'));
        QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
        while (bytes.size() < size) {
            x = x * 1103515245u + 12345u;
            bytes.append(static_cast<char>(x >> 24));
        }
        QFile f(folder + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        log.Record(AuditStamp{serial, QString()}, QLatin1String(AuditLog::Downloaded), name,
                   QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        paths << f.fileName();
    }
    return paths;
}

// Rates are per wall second: 100 pictures of 5.0 MB in 2 s give 50 pictures/s and 2.50 MB/s. CPU
// above 100% means several threads were busy. A server value below 0 means it was not measured,
// and that column is left out.
void Print(const char *what, int pictures, double megabytes, double wall, double cpu, double server)
{
    std::printf("%-34s wall %7.3f s  %7.1f pictures/s  %6.2f MB/s  cpu %6.3f s (%3.0f%%)", what, wall, pictures / wall,
                megabytes / wall, cpu, 100 * cpu / wall);
    if (server >= 0)
        std::printf("  server cpu %6.3f s", server);
    std::printf("\n");
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 100;
    const int size = argc > 2 ? atoi(argv[2]) : 50000;
    // Without usable settings, the bench stops with exit code 1 before anything is written.
    const ArchiveSettings settings = ArchiveSettings::Load(nullptr);
    if (!settings.Problem().isEmpty()) {
        std::fprintf(stderr, "bench_archive: %s\n", qPrintable(settings.Problem()));
        return 1;
    }
    const QString serverDir = qEnvironmentVariable("VIMBROLA_ARCHIVE_SERVER_DIR");
    // The temporary folder, with its pictures and audit log, is removed when main returns.
    QTemporaryDir dir;
    const QStringList paths = MakeFolder(dir.path(), count, size);
    // Decimal megabytes: 100 pictures of 50000 bytes give 5.0.
    const double megabytes = double(count) * size / 1e6;
    std::printf("%d pictures, %.1f MB, to %s/%s\n", count, megabytes, qPrintable(settings.endpoint),
                qPrintable(settings.bucket));

    {
        // Each run has its own block and its own FleetArchive, so the second run starts only from
        // what the first left in the audit log and the bucket.
        FleetArchive run(settings, dir.path());
        const double cpu = OwnCpu();
        const double server = serverDir.isEmpty() ? -1 : ServerCpu(serverDir);
        QElapsedTimer wall;
        wall.start();
        const bool ok = run.Run({});
        const double seconds = wall.nsecsElapsed() / 1e9;
        Print("vimbrola archive (send + check)", count, megabytes, seconds, OwnCpu() - cpu,
              serverDir.isEmpty() ? -1 : ServerCpu(serverDir) - server);
        // Count counts pictures only by default, so SHA256SUMS and the log files do not count
        // toward the expected number.
        if (!ok || run.Count(ArchivedFile::State::Archived) != count) {
            std::fprintf(stderr, "bench_archive: the run did not archive every picture: %s\n", qPrintable(run.Error()));
            return 1;
        }
    }
    {
        // Again: everything is there, only looked at.
        FleetArchive run(settings, dir.path());
        const double cpu = OwnCpu();
        QElapsedTimer wall;
        wall.start();
        // The result is not checked; this pass is only timed.
        run.Run({});
        Print("vimbrola archive, all skipped", count, megabytes, wall.nsecsElapsed() / 1e9, OwnCpu() - cpu, -1);
    }

    const QString s3cmd = QStandardPaths::findExecutable(QStringLiteral("s3cmd"));
    if (s3cmd.isEmpty()) {
        std::printf("s3cmd is not installed: no comparison (apt-get install s3cmd)\n");
        return 0;
    }
    const QUrl endpoint(settings.endpoint);
    // s3cmd needs host:port. When the endpoint names no port, 443 is used for https and 80
    // otherwise.
    const QString host = QStringLiteral("%1:%2").arg(endpoint.host()).arg(endpoint.port(endpoint.scheme() == QLatin1String("https") ? 443 : 80));
    QTemporaryDir config;
    QFile cfg(config.filePath(QStringLiteral("s3cfg")));
    cfg.open(QIODevice::WriteOnly);
    // host_bucket is set equal to host_base, so the bucket name is never put into the host name.
    cfg.write(QStringLiteral("[default]\naccess_key = %1\nsecret_key = %2\nhost_base = %3\nhost_bucket = %3\n"
                             "bucket_location = %4\nuse_https = %5\nsignature_v2 = False\n")
                  .arg(settings.accessKey, settings.secretKey, host, settings.region,
                       endpoint.scheme() == QLatin1String("https") ? QStringLiteral("True") : QStringLiteral("False"))
                  .toUtf8());
    cfg.close();
    QProcess put;
    put.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Both readings are taken before s3cmd starts; the figures printed are the differences after
    // it ends.
    const double children = ChildrenCpu();
    const double server = serverDir.isEmpty() ? -1 : ServerCpu(serverDir);
    QElapsedTimer wall;
    wall.start();
    // A single s3cmd process sends every file under the bench-s3cmd/ prefix, apart from the serial
    // folders the archive run writes.
    put.start(s3cmd, QStringList{QStringLiteral("-c"), cfg.fileName(), QStringLiteral("--quiet"), QStringLiteral("put")} + paths
                         + QStringList{QStringLiteral("s3://%1/bench-s3cmd/").arg(settings.bucket)});
    // Waits at most 600000 ms, that is 10 minutes.
    put.waitForFinished(600000);
    const double seconds = wall.nsecsElapsed() / 1e9;
    put.readAllStandardOutput();
    // An abnormal exit or a non-zero exit code fails the bench with exit code 1.
    if (put.exitStatus() != QProcess::NormalExit || put.exitCode() != 0) {
        std::fprintf(stderr, "bench_archive: s3cmd put failed (exit %d)\n", put.exitCode());
        return 1;
    }
    Print("s3cmd put (send only)", count, megabytes, seconds, ChildrenCpu() - children,
          serverDir.isEmpty() ? -1 : ServerCpu(serverDir) - server);
    return 0;
}
