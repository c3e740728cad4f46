/*
 * Runs the archive command and the archive half of verify --audit --archive, turning options into
 * ArchiveSettings and reporting the results as text or as one JSON document. TakeSettings loads
 * the stored settings, then lets --endpoint, --bucket, --region and --retention-days override
 * them, and removes those options from the argument list, so what is left must be folder names.
 * Archive finds the program folder, hands the folders to FleetArchive, and prints one entry per
 * file followed by the counts. VerifyAuditArchive runs the local audit check first and then
 * compares the archived heads through ArchiveHeadCheck. ArchiveCliCommands publishes the archive
 * command's table entry.
 */
#include "cli/ArchiveCommands.h"

#include "archive/ArchiveHeadCheck.h"
#include "archive/ArchiveSettings.h"
#include "archive/FleetArchive.h"
#include "cli/CliContext.h"
#include "cli/EvidenceCommands.h"
#include "resources/SettingsStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// The settings, then the environment, then the options given.
bool TakeSettings(QStringList &args, ArchiveSettings *settings)
{
    *settings = ArchiveSettings::Load(OpenSettings().get());
    // i advances only past arguments that are not one of these options. A matched option is
    // removed together with its value, so i then already points at the next argument. Example:
    // {"a", "--bucket", "b", "c"}: i=0 is skipped, i=1 matches and removes two entries, leaving
    // {"a", "c"} with i=1 on "c".
    for (int i = 0; i < args.size();) {
        const QString option = args.at(i);
        // Points at the settings field that this option sets, or nullptr when the argument is not
        // one of the three text options.
        QString *text = option == QLatin1String("--endpoint") ? &settings->endpoint
            : option == QLatin1String("--bucket")             ? &settings->bucket
            : option == QLatin1String("--region")             ? &settings->region
                                                              : nullptr;
        const bool retention = option == QLatin1String("--retention-days");
        if (!text && !retention) {
            ++i;
            continue;
        }
        // An option given as the last argument has no value; the callers turn this into exit 2.
        if (i + 1 >= args.size())
            return false;
        const QString value = args.at(i + 1);
        if (retention) {
            bool ok = false;
            // A value that is not a number, such as "ten", leaves ok false and fails; the number's
            // range is not checked here.
            settings->retentionDays = value.toInt(&ok);
            if (!ok)
                return false;
        } else {
            *text = value;
        }
        args.remove(i, 2);
    }
    return true;
}

int Archive(CliContext &c, QStringList args)
{
    // --json is taken out first so that it is not read as a folder. Once the settings are taken,
    // any argument still starting with "--" is an unknown option and gives exit 2.
    const bool json = CliContext::TakeFlag(args, "--json");
    ArchiveSettings settings;
    if (!TakeSettings(args, &settings))
        return 2;
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("--")))
            return 2;
    QString error;
    // A program folder that cannot be found is exit 1, not 2: the arguments themselves were fine.
    if (!c.FindFolder(&error)) {
        c.err() << "vimbrola-cli: " << error << Qt::endl;
        return 1;
    }
    QStringList folders;
    // A bare name is a folder of the program folder, and a name with a slash is resolved against
    // the current directory. An empty list is passed on as it is.
    for (const QString &a : args)
        folders << c.FilePath(a);

    FleetArchive run(settings, c.folder());
    const bool ok = run.Run(folders);
    QJsonArray files;
    // In JSON mode each file becomes one object and the text line is skipped. Otherwise one line
    // is printed: "key: state", then " (version V)" and ": why" when those are present.
    for (const ArchivedFile &f : run.Files()) {
        const char *state = ArchivedFile::StateName(f.state);
        if (json) {
            // bytes is cast to double because QJsonValue holds every number as a double.
            QJsonObject o{{QStringLiteral("serial"), f.serial},
                          {QStringLiteral("name"), f.name},
                          {QStringLiteral("key"), f.key},
                          {QStringLiteral("picture"), f.picture},
                          {QStringLiteral("state"), QLatin1String(state)},
                          {QStringLiteral("bytes"), static_cast<double>(f.bytes)}};
            // With no version the JSON value is null, not an empty string.
            o.insert(QStringLiteral("versionId"), f.versionId.isEmpty() ? QJsonValue() : QJsonValue(f.versionId));
            if (!f.why.isEmpty())
                o.insert(QStringLiteral("why"), f.why);
            files.append(o);
            continue;
        }
        c.out() << f.key << ": " << state;
        if (!f.versionId.isEmpty())
            c.out() << " (version " << f.versionId << ')';
        if (!f.why.isEmpty())
            c.out() << ": " << f.why;
        c.out() << '\n';
    }
    using S = ArchivedFile::State;
    // Built in both modes but printed only in text mode.
    const QString summary = QStringLiteral("%1 pictures archived, %2 already archived, %3 refused, %4 failed; bucket %5 at %6")
                                .arg(run.Count(S::Archived))
                                .arg(run.Count(S::Skipped))
                                .arg(run.Count(S::Refused))
                                .arg(run.Count(S::Failed))
                                .arg(settings.bucket, settings.endpoint);
    if (json) {
        QJsonObject doc{{QStringLiteral("ok"), ok},
                        {QStringLiteral("endpoint"), settings.endpoint},
                        {QStringLiteral("bucket"), settings.bucket},
                        {QStringLiteral("archived"), run.Count(S::Archived)},
                        {QStringLiteral("skipped"), run.Count(S::Skipped)},
                        {QStringLiteral("refused"), run.Count(S::Refused)},
                        {QStringLiteral("failed"), run.Count(S::Failed)},
                        {QStringLiteral("files"), files}};
        // When the run failed without an error text of its own, the error is made from the refused
        // and failed counts, here read with Count's second argument false.
        if (!ok) {
            QString why = run.Error();
            if (why.isEmpty())
                why = QStringLiteral("%1 files refused, %2 failed")
                          .arg(run.Count(S::Refused, false))
                          .arg(run.Count(S::Failed, false));
            doc.insert(QStringLiteral("error"), why);
        }
        c.PrintJson(doc);
    } else if (!run.Files().isEmpty() || run.Error().isEmpty()) {
        c.out() << summary << '\n';
        c.out().flush();
    }
    if (!run.Error().isEmpty())
        c.err() << "vimbrola-cli: " << run.Error() << Qt::endl;
    // The exit code follows Run's result, not the counts.
    return ok ? 0 : 1;
}

}

int VerifyAuditArchive(CliContext &c, QStringList args)
{
    ArchiveSettings settings;
    // Unlike archive, no positional arguments are accepted: anything left after the settings gives
    // exit 2.
    if (!TakeSettings(args, &settings) || !args.isEmpty())
        return 2;
    // The log's own chain and head first; a broken log is told either way.
    const int local = VerifyAudit(c, {});
    // Only bad arguments (2) end the command here. A local check that failed (1) still lets the
    // archived heads be compared, and its result is folded into the final code.
    if (local == 2)
        return 2;
    if (c.folder().isEmpty())
        return 1;
    ArchiveHeadCheck check(settings, c.folder());
    if (!check.Run({})) {
        c.err() << "vimbrola-cli: " << check.Error() << Qt::endl;
        return 1;
    }
    // Only findings that carry a problem text are printed one by one.
    for (const ArchiveHeadCheck::Finding &f : check.Findings())
        if (!f.problem.isEmpty())
            c.out() << "archive " << f.serial << " head version " << f.versionId << " of " << f.archivedAt
                    << ": BROKEN: " << f.problem << '\n';
    // Every finding that is not broken counts as leading to the local log. Example: 5 findings
    // with 1 broken prints "4 of 5".
    c.out() << "archive: " << check.Findings().size() - check.Broken() << " of " << check.Findings().size()
            << " archived heads lead to the local log";
    if (check.OtherWorkstations() > 0)
        c.out() << " (" << check.OtherWorkstations() << " heads of other workstations not compared)";
    c.out() << Qt::endl;
    // Success needs both the local check returning 0 and no broken archived head.
    return local == 0 && check.Broken() == 0 ? 0 : 1;
}

const QList<CliCommand> &ArchiveCliCommands()
{
    // Built once, on the first call. Args(0, -1) allows any number of folders, because
    // ParseCommand applies an upper limit only when maxArgs is 0 or more.
    static const QList<CliCommand> commands = {
        CliCommand{"archive", "archive [SNo-FOLDER...] [--json]  send unit picture folders (default: all) with SHA256SUMS and the audit log\n"
                    "                        to the write-once archive, read each object back and record it in the audit log",
         Archive, false,
         "  Options (else the environment, else the settings section [Archive]):\n"
         "    --endpoint URL         VIMBROLA_ARCHIVE_ENDPOINT, Archive/Endpoint (http:// or https://, certificates verified)\n"
         "    --bucket NAME          VIMBROLA_ARCHIVE_BUCKET, Archive/Bucket (must have object lock)\n"
         "    --region NAME          AWS_REGION, Archive/Region (us-east-1)\n"
         "    --retention-days N     VIMBROLA_ARCHIVE_RETENTION_DAYS, Archive/RetentionDays (3650)\n"
         "  Keys: AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY, else ~/.aws/credentials (AWS_PROFILE); never stored.\n"
         "  Exit 1 when a picture was refused (modified, no download recorded) or could not be archived.\n"
         "  --json  {\"ok\", \"endpoint\", \"bucket\", \"archived\", \"skipped\", \"refused\", \"failed\", \"files\": [{\"serial\",\n"
         "          \"name\", \"key\", \"picture\", \"state\": archived|skipped|refused|failed, \"bytes\", \"versionId\", \"why\"}],\n"
         "          \"error\"}\n"}
            .Option("endpoint", "URL")
            .Option("bucket", "NAME")
            .Option("region", "NAME")
            .Option("retention-days", "N")
            .Flag("json")
            .Args(0, -1),
    };
    return commands;
}
