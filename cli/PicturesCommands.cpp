/*
 * Gives the command line the unit's Information tab and its picture list, download and
 * verification. info reads every box through UnitInfo and fails on any box left unanswered. list
 * and download read the picture directory through UnitPictures and then show, or save, its rows.
 * verify checks a picture folder against SHA256SUMS and the chained audit log, and sends --audit
 * to VerifyAudit. Each command prints plain text or a JSON document and returns 0, 1 for a
 * failure, or 2 for bad arguments.
 */
#include "cli/CliContext.h"
#include "cli/EvidenceCommands.h"

#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "info/UnitInfo.h"
#include "pictures/Manifest.h"
#include "pictures/PictureNames.h"
#include "pictures/UnitPictures.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const char *StatusWord(const UnitInfo::Box &box, bool notSet)
{
    // "not set" overrides the box's status word, so a serial number that has not been given yet
    // never reads as a refusal.
    return notSet ? "not set" : CommandResult::StatusName(box.status);
}

// The Information tab's readout. Exit 1 when there is no unit, a ZK4500s
// boot loader (it takes no commands), or any value the unit did not give; a
// unit that has no serial number yet is no failure (a new unit before
// commissioning). A QV3 boot loader answers commands and is read as the
// window's tab reads it.
int Info(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    if (!args.isEmpty())
        return 2;
    UnitInfo info(c.session());
    info.ReadUnitInfo();
    QStringList unread;
    QJsonArray boxes;
    for (const UnitInfo::Box &box : info.Boxes()) {
        // Only the serial box can be "not set". Such a box is shown without a value and is not
        // counted as unread.
        const bool notSet = qstrcmp(box.name, "TxtSerNO") == 0 && info.SerialNotSet();
        const QString value = notSet ? QStringLiteral("not set") : box.value;
        if (!notSet && !box.answered())
            unread << QStringLiteral("%1 (%2)").arg(Txt(box.caption), QLatin1String(CommandResult::StatusName(box.status)));
        if (json)
            boxes.append(QJsonObject{{QStringLiteral("name"), QLatin1String(box.name)},
                                     {QStringLiteral("caption"), Txt(box.caption)},
                                     {QStringLiteral("value"), notSet ? QJsonValue() : QJsonValue(box.value)},
                                     {QStringLiteral("read"), QLatin1String(StatusWord(box, notSet))}});
        else
            c.out() << Txt(box.caption) << ": " << value << '\n';
    }
    // A missing unit fails even when no box is listed as unread.
    const bool ok = unread.isEmpty() && c.session().connected();
    const QString error = unread.isEmpty() ? QString() : QStringLiteral("not read: ") + unread.join(QStringLiteral(", "));
    if (json) {
        QJsonObject doc{{QStringLiteral("ok"), ok},
                        {QStringLiteral("mode"), UnitModeNumber(c.session().mode())},
                        {QStringLiteral("caption"), c.session().caption()},
                        {QStringLiteral("serialNotSet"), info.SerialNotSet()},
                        {QStringLiteral("boxes"), boxes}};
        if (!ok)
            doc.insert(QStringLiteral("error"), error.isEmpty() ? c.NoUnitReason() : error);
        c.PrintJson(doc);
    } else {
        c.out().flush();
    }
    // The unread boxes are also written to standard error in JSON mode, after the document.
    if (!error.isEmpty())
        c.err() << "vimbrola-cli: " << error << Qt::endl;
    return ok ? 0 : 1;
}

int List(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    if (!args.isEmpty())
        return 2;
    if (!c.NeedUnitFor(json))
        return 1;
    UnitInfo info(c.session());
    UnitPictures u(c.session(), info);
    u.directory.ReadPictureDirectory();
    // An empty directory status means the read succeeded. Any text in it is the failure reported
    // below.
    const bool ok = u.directory.Status.isEmpty();
    if (json) {
        QJsonArray pictures;
        for (const PictureList::Row &row : u.list.Rows())
            pictures.append(QJsonObject{{QStringLiteral("fileNumber"), row.entry.FileNumber.trimmed().toInt()},
                                        {QStringLiteral("date"), row.entry.ImageDate},
                                        {QStringLiteral("time"), row.entry.ImageTime},
                                        {QStringLiteral("trigger"), row.entry.TrigCode.trimmed().toInt()}});
        QJsonObject doc{{QStringLiteral("ok"), ok},
                        {QStringLiteral("pictures"), pictures},
                        {QStringLiteral("numberOfFiles"), u.list.TxtFileNumFiles.trimmed().toInt()},
                        {QStringLiteral("protectedFiles"), u.list.TxtFileNumProtFiles.trimmed().toInt()}};
        if (!ok)
            doc.insert(QStringLiteral("error"), u.directory.Status);
        c.PrintJson(doc);
    } else {
        // The rows are printed even when the directory read failed, so any rows read before the
        // failure are still shown.
        for (const PictureList::Row &row : u.list.Rows()) {
            const PictureEntry &e = row.entry;
            c.out() << e.FileNumber << '\t' << e.ImageDate << '\t' << e.ImageTime << '\t' << e.TrigCode << '\n';
        }
        c.out() << Txt(126) << ": " << u.list.TxtFileNumFiles << '\n'
                << Txt(223) << ": " << u.list.TxtFileNumProtFiles << Qt::endl;
    }
    if (!ok)
        c.err() << u.directory.Status << Qt::endl;
    return ok ? 0 : 1;
}

int Download(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    const bool skip = CliContext::TakeFlag(args, "--skip-existing");
    QString select = QStringLiteral("all");
    // After the flags are removed, the only positional form accepted is exactly "--select VALUE".
    if (args.size() == 2 && args.at(0) == QLatin1String("--select"))
        select = args.at(1);
    else if (!args.isEmpty())
        return 2;
    // The trigger codes of the selection buttons under the list.
    const QList<QPair<QString, QChar>> triggers = {
        {QStringLiteral("prot"), QLatin1Char('2')}, {QStringLiteral("open"), QLatin1Char('1')},
        {QStringLiteral("close"), QLatin1Char('6')}, {QStringLiteral("taxi"), QLatin1Char('8')},
    };
    // A selection name not in the table leaves trigger null. That is a usage error unless the name
    // is "all", which selects every row.
    QChar trigger;
    for (const auto &t : triggers)
        if (t.first == select)
            trigger = t.second;
    if (select != QLatin1String("all") && trigger.isNull())
        return 2;
    if (!c.NeedUnitFor(json))
        return 1;
    UnitInfo info(c.session());
    UnitPictures u(c.session(), info);
    // Nothing is on show: pictures are only saved.
    u.fetch.AnimateDownload = false;
    u.download.SkipExisting = skip;

    u.directory.ReadPictureDirectory();
    // A failed directory read is reported, but the selection and download still run on whatever
    // rows were read, and the exit code becomes 1.
    if (!u.directory.Status.isEmpty())
        c.err() << u.directory.Status << Qt::endl;
    if (trigger.isNull())
        u.list.SelectAll();
    else
        u.list.SelectByTrigger(trigger);
    QJsonArray saved;
    // Each path is printed as soon as its picture is saved, or collected for the JSON array.
    QObject::connect(&u.download, &PictureDownload::PictureSaved, [&c, &saved, json](const QString &path) {
        if (json)
            saved.append(path);
        else
            c.out() << path << Qt::endl;
    });
    QStringList problems;
    // Every fetch problem is echoed as it happens and also kept for the exit code and the JSON
    // error.
    QObject::connect(&u.fetch, &PictureFetch::Problem, [&c, &problems](const QString &text) {
        problems << text;
        c.err() << text << Qt::endl;
    });
    u.download.CopySelected();
    // The download's closing status goes to standard error in both modes.
    c.err() << u.download.Status << Qt::endl;
    // A picture saved without its hash or its audit line is not evidence yet.
    const QString auditError = c.audit().LastError();
    // Saved without the taxi number and user text the name should carry:
    // kept, but no success.
    if (u.download.DataNotReadCount > 0)
        problems << Txt(472).arg(u.download.DataNotReadCount).trimmed();
    // Success needs no problems, no audit error, no failed picture and a clean directory read.
    const bool ok = problems.isEmpty() && auditError.isEmpty() && u.download.FailedCount == 0
        && u.directory.Status.isEmpty();
    if (json) {
        QJsonObject doc{{QStringLiteral("ok"), ok},
                        {QStringLiteral("saved"), saved},
                        {QStringLiteral("savedCount"), u.download.SavedCount},
                        {QStringLiteral("skippedCount"), u.download.SkippedCount},
                        {QStringLiteral("failedCount"), u.download.FailedCount},
                        {QStringLiteral("status"), u.download.Status}};
        if (!ok) {
            // The JSON error lists the directory status first, then the problems, then the audit
            // error. When only FailedCount failed, the download status stands in as the error.
            QStringList errors = problems;
            if (!u.directory.Status.isEmpty())
                errors.prepend(u.directory.Status);
            if (!auditError.isEmpty())
                errors << auditError;
            doc.insert(QStringLiteral("error"), errors.isEmpty() ? u.download.Status : errors.join(QLatin1Char('\n')));
        }
        c.PrintJson(doc);
    }
    return ok ? 0 : 1;
}

// Checks a picture folder against its manifest, as `sha256sum -c` would. A
// folder given needs no unit; without one, the connected unit's folder is
// checked.
int Verify(CliContext &c, QStringList args)
{
    // --audit is checked first, and everything else, including --json, is passed on to
    // VerifyAudit.
    if (CliContext::TakeFlag(args, "--audit"))
        return VerifyAudit(c, args);
    const bool json = CliContext::TakeFlag(args, "--json");
    if (args.size() > 1)
        return 2;
    QString folder;
    if (!args.isEmpty()) {
        folder = args.at(0);
        const QFileInfo given(folder);
        if (!given.isDir()) {
            // An existing file that is not a folder and a path that does not exist get different
            // messages.
            const QString why = given.exists() ? QStringLiteral("%1 is not a folder").arg(folder) : Txt(734).arg(folder);
            if (json)
                c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("folder"), folder}, {QStringLiteral("error"), why}});
            // In JSON mode both the document and Fail's message are emitted.
            return c.Fail(why);
        }
    } else {
        QString why;
        // The reason is printed here only when there is no connection at all.
        if (!c.Connect(&why) || !c.NeedUnit(&why)) {
            if (!c.Connected())
                c.err() << "vimbrola-cli: " << why << Qt::endl;
            if (json)
                c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}});
            return 1;
        }
        UnitSession &s = c.session();
        // The serial number is asked for only when it is neither known nor already marked as not
        // set, since the folder name depends on it.
        s.Run(QStringLiteral("ReadSerial"), [&s] {
            if (!s.facts().serialKnown() && !s.facts().serialNotSet)
                s.Command(QStringLiteral("C:22"));
        });
        if (s.facts().serialText().isEmpty()) {
            why = QStringLiteral("the unit's serial number could not be read");
            c.err() << "vimbrola-cli: " << why << Qt::endl;
            if (json)
                c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}});
            return 1;
        }
        folder = PictureNames::PictureFolder(c.folder(), s.facts().folderName());
    }
    // Each picture against SHA256SUMS and against the hash its download
    // left in the chained audit log: the log is the truth, SHA256SUMS
    // anyone can rewrite.
    bool exists = false;
    // Only the exists flag is wanted here; the entries themselves are read again by CheckFolder.
    Manifest::Entries(folder, &exists);
    const AuditChain::FolderRecord record = AuditChain::ReadFolder(folder);
    // A folder with neither a manifest nor an audit log has nothing to check against, so it fails
    // before any picture is looked at.
    if (!exists && !record.logFound) {
        const QString why = QStringLiteral("No %1 in %2 and no audit log beside it").arg(QLatin1String(Manifest::FileName), folder);
        c.err() << why << Qt::endl;
        if (json)
            c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("folder"), folder}, {QStringLiteral("error"), why}});
        return 1;
    }
    // Each check compares three hashes: the bytes on disk, the SHA256SUMS line and the hash the
    // audit log recorded.
    const QList<Manifest::PictureCheck> checks = Manifest::CheckFolder(folder, record);
    int bad = 0;
    QJsonArray files;
    for (const Manifest::PictureCheck &check : checks) {
        bad += check.Ok() ? 0 : 1;
        if (json)
            files.append(QJsonObject{{QStringLiteral("name"), check.name},
                                     {QStringLiteral("state"), check.Text()},
                                     {QStringLiteral("sha256"), check.actual},
                                     {QStringLiteral("manifest"), check.manifest},
                                     {QStringLiteral("auditLog"), check.logged}});
        else
            c.out() << check.name << ": " << check.Text() << '\n';
    }
    QStringList problems;
    // A missing log is a problem even when every picture matches SHA256SUMS, because that file
    // alone proves nothing.
    if (!record.logFound)
        problems << QStringLiteral("no audit log belongs to %1: its pictures were checked against SHA256SUMS only, "
                                   "which anyone can rewrite")
                        .arg(folder);
    else if (!record.check.Holds())
        problems << QStringLiteral("the audit log %1 does not hold:%2")
                        .arg(record.logPath,
                             record.check.ok ? QStringLiteral(" no chain to check") : record.check.Describe().join(QStringLiteral(";")));
    // The count of pictures that do not agree goes first. For example, 2 bad out of 12 checks
    // reads "2 of 12 pictures do not agree with their records".
    if (bad > 0)
        problems.prepend(QStringLiteral("%1 of %2 pictures do not agree with their records").arg(bad).arg(checks.size()));
    const bool ok = problems.isEmpty();
    if (json) {
        QJsonObject doc{{QStringLiteral("ok"), ok},
                        {QStringLiteral("folder"), folder},
                        {QStringLiteral("files"), files},
                        {QStringLiteral("auditLog"), record.logPath},
                        {QStringLiteral("auditHead"), record.head.Describe()},
                        {QStringLiteral("recorded"), static_cast<int>(checks.size())},
                        {QStringLiteral("verified"), static_cast<int>(checks.size()) - bad}};
        if (!ok)
            doc.insert(QStringLiteral("error"), problems.join(QLatin1Char('\n')));
        c.PrintJson(doc);
    }
    c.out().flush();
    // The summary and the log's head go to standard error in both modes, after any JSON document.
    c.err() << checks.size() - bad << " of " << checks.size() << " pictures verified in " << folder
            << " against the audit log and " << Manifest::FileName << Qt::endl;
    if (record.logFound)
        c.err() << "audit log " << record.logPath << ": head " << record.head.Describe() << Qt::endl;
    for (const QString &problem : problems)
        c.err() << "vimbrola-cli: " << problem << Qt::endl;
    return ok ? 0 : 1;
}

}

// Built once: info, list, download and verify. Only verify is registered with Args(0, 1), for the
// optional folder or log file.
const QList<CliCommand> &PicturesCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"info", "info [--json]         the unit's Information tab, one \"caption: value\" line per box", Info, true,
         "  Exit 1 without a unit, with a boot loader, or when a value could not be read; a serial number the\n"
         "  unit does not have yet (FAIL :60) prints as \"not set\" and is no failure.\n"
         "  --json  {\"ok\", \"mode\", \"caption\", \"serialNotSet\", \"boxes\": [{\"name\", \"caption\", \"value\" (null when\n"
         "          not set), \"read\": done|refused|no unit|timed out|unit left|cancelled|not set}], \"error\"}\n"}
            .Flag("json")
            .Needs(CliUnit::Commands),
        CliCommand{"list", "list [--json]         the unit's pictures: number, date, time, trigger (tab separated), then the counters", List, true,
         "  --json  {\"ok\", \"pictures\": [{\"fileNumber\", \"date\", \"time\", \"trigger\"}], \"numberOfFiles\",\n"
         "          \"protectedFiles\", \"error\"}\n"}
            .Flag("json")
            .Needs(CliUnit::Firmware),
        CliCommand{"download", "download [--select all|prot|open|close|taxi] [--skip-existing] [--json]  save the selected pictures, print each file's path", Download, true,
         "  --json  {\"ok\", \"saved\": [path], \"savedCount\", \"skippedCount\", \"failedCount\", \"status\", \"error\"}\n"}
            .Option("select", "all|prot|open|close|taxi")
            .Flag("skip-existing")
            .Flag("json")
            .Needs(CliUnit::Firmware),
        CliCommand{"verify", "verify [FOLDER] [--json]  check a picture folder (default: the unit's) against the chained audit log and SHA256SUMS\n"
                   "  verify --audit [FILE] [--head HEADFILE]  check the audit log's chain and head (default: the program folder's audit.log)\n"
                   "  verify --audit --archive  and compare the log with its heads kept in the write-once archive", Verify, false,
         "  A FOLDER given needs no unit, nor does --audit. Each picture is OK only when its bytes, its SHA256SUMS line\n"
         "  and the hash its download left in the audit log agree; otherwise it is named MISSING, MODIFIED,\n"
         "  \"manifest altered\" or \"not in the audit log\", and the exit code is 1. So it is when the log does not hold.\n"
         "  --audit exits 0 only for a chain that holds from its first chained line to its head; --head HEADFILE\n"
         "  also checks it against a copy of the head kept elsewhere.\n"
         "  --json  {\"ok\", \"folder\", \"files\": [{\"name\", \"state\", \"sha256\", \"manifest\", \"auditLog\"}], \"auditLog\",\n"
         "          \"auditHead\", \"recorded\", \"verified\", \"error\"}\n"}
            .Flag("audit")
            .Option("head", "HEADFILE")
            .Flag("archive")
            .Option("endpoint", "URL")
            .Option("bucket", "NAME")
            .Option("region", "NAME")
            .Flag("json")
            .Args(0, 1),
    };
    return commands;
}
