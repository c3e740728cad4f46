#include "cli/CliContext.h"
#include "cli/EvidenceCommands.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "info/UnitInfo.h"
#include "pictures/Manifest.h"
#include "pictures/PictureNames.h"
#include "pictures/UnitPictures.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace {

const char *StatusWord(const UnitInfo::Box &box, bool notSet)
{
    return notSet ? "not set" : CommandResult::StatusName(box.status);
}

// The Information tab's readout. Exit 1 when there is no unit, a boot
// loader, or any value the unit did not give; a unit that has no serial
// number yet is no failure (a new unit before commissioning).
int Info(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    if (!args.isEmpty())
        return 2;
    if (!c.NeedUnitFor(json))
        return 1;
    UnitInfo info(c.session());
    info.ReadUnitInfo();
    QStringList unread;
    QJsonArray boxes;
    for (const UnitInfo::Box &box : info.Boxes()) {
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
    if (args.size() == 2 && args.at(0) == QLatin1String("--select"))
        select = args.at(1);
    else if (!args.isEmpty())
        return 2;
    // The trigger codes of the selection buttons under the list.
    const QList<QPair<QString, QChar>> triggers = {
        {QStringLiteral("prot"), QLatin1Char('2')}, {QStringLiteral("open"), QLatin1Char('1')},
        {QStringLiteral("close"), QLatin1Char('6')}, {QStringLiteral("taxi"), QLatin1Char('8')},
    };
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
    if (!u.directory.Status.isEmpty())
        c.err() << u.directory.Status << Qt::endl;
    if (trigger.isNull())
        u.list.SelectAll();
    else
        u.list.SelectByTrigger(trigger);
    QJsonArray saved;
    QObject::connect(&u.download, &PictureDownload::PictureSaved, [&c, &saved, json](const QString &path) {
        if (json)
            saved.append(path);
        else
            c.out() << path << Qt::endl;
    });
    QStringList problems;
    QObject::connect(&u.fetch, &PictureFetch::Problem, [&c, &problems](const QString &text) {
        problems << text;
        c.err() << text << Qt::endl;
    });
    u.download.CopySelected();
    c.err() << u.download.Status << Qt::endl;
    // A picture saved without its hash or its audit line is not evidence yet.
    const QString auditError = c.audit().LastError();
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
    if (args.value(0) == QLatin1String("--audit"))
        return VerifyAudit(c, args.mid(1));
    const bool json = CliContext::TakeFlag(args, "--json");
    if (args.size() > 1)
        return 2;
    QString folder;
    if (!args.isEmpty()) {
        folder = args.at(0);
    } else {
        QString why;
        if (!c.Connect(&why) || !c.NeedUnit(&why)) {
            if (!c.Connected())
                c.err() << "vimbrola-cli: " << why << Qt::endl;
            if (json)
                c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}});
            return 1;
        }
        UnitSession &s = c.session();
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
    bool exists = false;
    const QList<QPair<QString, QString>> entries = Manifest::Entries(folder, &exists);
    if (!exists) {
        const QString why = QStringLiteral("No %1 in %2").arg(QLatin1String(Manifest::FileName), folder);
        c.err() << why << Qt::endl;
        if (json)
            c.PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("folder"), folder}, {QStringLiteral("error"), why}});
        return 1;
    }
    int bad = 0;
    QJsonArray files;
    auto report = [&](const QString &name, const char *state) {
        if (json)
            files.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("state"), QLatin1String(state)}});
        else
            c.out() << name << ": " << state << '\n';
    };
    for (const auto &e : entries) {
        const Manifest::State state = Manifest::Check(folder, e.first);
        const bool ok = state == Manifest::State::Verified;
        bad += ok ? 0 : 1;
        report(e.first, ok ? "OK" : state == Manifest::State::Missing ? "MISSING" : "MODIFIED");
    }
    // Pictures the manifest does not know are named, but are no mismatch.
    const QMap<QString, QString> recorded = Manifest::Read(folder);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        if (!recorded.contains(name))
            report(name, "NOT RECORDED");
    if (json)
        c.PrintJson({{QStringLiteral("ok"), bad == 0},
                     {QStringLiteral("folder"), folder},
                     {QStringLiteral("files"), files},
                     {QStringLiteral("recorded"), static_cast<int>(entries.size())},
                     {QStringLiteral("verified"), static_cast<int>(entries.size()) - bad}});
    c.out().flush();
    c.err() << entries.size() - bad << " of " << entries.size() << " recorded pictures verified in " << folder
            << Qt::endl;
    return bad == 0 ? 0 : 1;
}

}

const QList<CliCommand> &PicturesCliCommands()
{
    static const QList<CliCommand> commands = {
        {"info", "info [--json]         the unit's Information tab, one \"caption: value\" line per box", Info, true,
         "  Exit 1 without a unit, with a boot loader, or when a value could not be read; a serial number the\n"
         "  unit does not have yet (FAIL :60) prints as \"not set\" and is no failure.\n"
         "  --json  {\"ok\", \"mode\", \"caption\", \"serialNotSet\", \"boxes\": [{\"name\", \"caption\", \"value\" (null when\n"
         "          not set), \"read\": done|refused|no unit|timed out|unit left|cancelled|not set}], \"error\"}\n"},
        {"list", "list [--json]         the unit's pictures: number, date, time, trigger (tab separated), then the counters", List, true,
         "  --json  {\"ok\", \"pictures\": [{\"fileNumber\", \"date\", \"time\", \"trigger\"}], \"numberOfFiles\",\n"
         "          \"protectedFiles\", \"error\"}\n"},
        {"download", "download [--select all|prot|open|close|taxi] [--skip-existing] [--json]  save the selected pictures, print each file's path", Download, true,
         "  --json  {\"ok\", \"saved\": [path], \"savedCount\", \"skippedCount\", \"failedCount\", \"status\", \"error\"}\n"},
        {"verify", "verify [FOLDER] [--json]  check a picture folder (default: the unit's) against its SHA256SUMS: OK, MODIFIED or MISSING per file\n"
                   "  verify --audit [FILE]  check the audit log's chain and head (default: the program folder's audit.log)\n"
                   "  verify --audit --archive  and compare the log with its heads kept in the write-once archive", Verify, false,
         "  A FOLDER given needs no unit, nor does --audit.\n"
         "  --json  {\"ok\", \"folder\", \"files\": [{\"name\", \"state\": OK|MODIFIED|MISSING|NOT RECORDED}], \"recorded\",\n"
         "          \"verified\", \"error\"}\n"},
    };
    return commands;
}
