/*
 * Checks the chained audit log and makes an evidence export from the command line. VerifyAudit
 * judges either the program folder's own log or a log file given by path. When the log is given by
 * path, it is checked against the head file beside it. Either log can also be compared with a head
 * kept elsewhere. One verdict closure turns every outcome into path-prefixed lines or a single
 * JSON document. Export resolves each picture name, hands the list to EvidenceExport with the
 * program's audit log, and reports each picture's mark. It exits 1 when any picture is not as
 * recorded or the log does not hold.
 */
#include "cli/EvidenceCommands.h"

#include "cli/ArchiveCommands.h"
#include "cli/CliContext.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "print/EvidenceExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSysInfo>

int VerifyAudit(CliContext &c, QStringList args)
{
    // --archive hands the remaining arguments to the archive comparison before anything else is
    // parsed, so --json and --head are left for that command to read.
    if (CliContext::TakeFlag(args, "--archive"))
        return VerifyAuditArchive(c, args);
    const bool json = CliContext::TakeFlag(args, "--json");
    // --head FILE: a copy of the head kept elsewhere, which the log must
    // end at as well.
    QString keptPath;
    // The flag and its value are both removed, so that only the log file, if any, is left. For
    // example, {"--head", "h", "a.log"} leaves keptPath "h" and args {"a.log"}.
    const int at = args.indexOf(QStringLiteral("--head"));
    if (at >= 0) {
        // A missing value, or a value that is really the next flag, is a usage error with exit
        // code 2 rather than a file name.
        if (at + 1 >= args.size() || args.at(at + 1).startsWith(QLatin1String("--")))
            return c.Fail(QStringLiteral("--head needs the file of a kept head"), 2);
        keptPath = args.at(at + 1);
        args.remove(at, 2);
    }
    // After --json and --head are taken out, at most one plain argument may remain: the log to
    // check.
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))))
        return c.Fail(QStringLiteral("bad arguments for verify --audit: ") + args.join(QLatin1Char(' ')), 2);
    QString error;
    std::optional<AuditHead> kept;
    // The kept head is read before any log is opened, so an unreadable head file fails the command
    // before any verdict is printed.
    if (!keptPath.isEmpty()) {
        kept = AuditHead::ReadFile(keptPath);
        if (!kept)
            return c.Fail(keptPath + QStringLiteral(": not a head file that can be read"));
    }
    // The verdict closure captures this by reference and reads it only when called, so each branch
    // must set it before the first call.
    QString path;
    // The verdict: lines on standard output, or the JSON document.
    auto verdict = [&](bool ok, const QStringList &lines, QJsonObject document) {
        // Text mode prints every line right after the path, which is why each line the callers
        // build starts with ':'.
        if (json) {
            document.insert(QStringLiteral("ok"), ok);
            document.insert(QStringLiteral("file"), path);
            if (!ok)
                document.insert(QStringLiteral("error"), lines.join(QLatin1Char('\n')));
            c.PrintJson(document);
        } else {
            for (const QString &line : lines)
                c.out() << path << line << '\n';
            c.out().flush();
        }
        return ok ? 0 : 1;
    };
    AuditChain::Result result;
    if (args.isEmpty()) {
        if (!c.FindFolder(&error))
            return c.Fail(error);
        // The program's own log: its head beside it and the head kept apart.
        const AuditLog audit(c.folder());
        path = audit.Path();
        // The log is reported as absent only when the log, its head and its witness are all gone.
        // If any one of them is left, CheckNow judges what remains, so a deleted log with its head
        // still present is not passed off as an empty one.
        if (!QFile::exists(path) && !QFile::exists(audit.HeadPath()) && !QFile::exists(audit.WitnessPath()))
            return verdict(false, {QStringLiteral(": no audit log: nothing to check, NOT verified")}, {});
        result = audit.CheckNow(kept, keptPath);
    } else {
        path = args.first();
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly))
            return c.Fail(path + QStringLiteral(": ") + log.errorString());
        // The head is kept beside the log (an export carries both).
        const QString folder = QFileInfo(path).path();
        // A head file that is present but unreadable is a broken verdict. With no head file at
        // all, Check runs with no head.
        const bool headThere = QFile::exists(folder + QLatin1Char('/') + QLatin1String(AuditHead::FileName));
        const std::optional<AuditHead> head = AuditHead::ReadIn(folder);
        if (headThere && !head)
            return verdict(false,
                           {QStringLiteral(": BROKEN: the head file %1 cannot be read").arg(QLatin1String(AuditHead::FileName))},
                           {});
        const QByteArray bytes = log.readAll();
        result = AuditChain::Check(bytes, head);
        // In this branch the kept head is compared after the check; the program-folder branch
        // passes it to CheckNow instead.
        if (kept)
            AuditChain::CompareKept(result, bytes, *kept, keptPath);
    }
    const QString head = result.head.Describe();
    const QJsonObject counts{{QStringLiteral("lines"), result.lines},
                             {QStringLiteral("firstChained"), result.firstChained},
                             {QStringLiteral("head"), head}};
    // Every line of the failure description is reported, followed by the head the log actually
    // ends at, so it can be compared with a kept copy.
    if (!result.ok) {
        QStringList lines;
        for (const QString &line : result.Describe())
            lines << QLatin1Char(':') + line;
        lines << QStringLiteral(": the log as it stands: ") + head;
        return verdict(false, lines, counts);
    }
    // A result can be ok with firstChained 0 when no line is chained. That proves nothing, so it
    // still exits 1.
    if (!result.firstChained)
        return verdict(false,
                       {QStringLiteral(": %1 lines, none chained: there is no chain to check, NOT verified").arg(result.lines)},
                       counts);
    // The two-string arg fills %3 with the head and %4 with the kept-file suffix. The suffix is
    // empty when no --head was given.
    return verdict(true,
                   {QStringLiteral(": OK, %1 lines, chained from line %2; head %3%4")
                        .arg(result.lines)
                        .arg(result.firstChained)
                        .arg(head, kept ? QStringLiteral(", as kept in ") + keptPath : QString())},
                   counts);
}

namespace {

// Returns the path as FilePath resolves it when the name has a '/' or that file exists. Otherwise
// it searches the SNo* folders beside it in name order and takes the first one holding the name.
// For example, a bare "p.jpg" found only under SNo7 and SNo9 resolves to SNo7/p.jpg.
QString PicturePath(const CliContext &c, const QString &given)
{
    const QString path = c.FilePath(given);
    if (given.contains(QLatin1Char('/')) || QFileInfo::exists(path))
        return path;
    const QDir folder(QFileInfo(path).absolutePath());
    const QStringList units = folder.entryList({QStringLiteral("SNo*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &unit : units) {
        const QString inUnit = folder.filePath(unit + QLatin1Char('/') + given);
        if (QFileInfo::exists(inUnit))
            return inUnit;
    }
    // Not found: the export names it as missing under the path it was looked for.
    return path;
}

// Needs no unit and opens none: the pictures' serial numbers come from
// their folders and names.
int Export(CliContext &c, QStringList args)
{
    QString out;
    QStringList pictures;
    for (int i = 0; i < args.size(); ++i) {
        // --out is taken only once. A second --out, or --out as the last argument, falls through
        // to the flag test and returns 2, as does any other flag.
        if (args.at(i) == QLatin1String("--out") && i + 1 < args.size() && out.isEmpty())
            out = args.at(++i);
        else if (args.at(i).startsWith(QLatin1String("--")))
            return 2;
        else
            pictures << args.at(i);
    }
    if (out.isEmpty() || pictures.isEmpty())
        return 2;
    QString error;
    // The program folder must be known before any name is resolved or the audit log is handed to
    // the export.
    if (!c.FindFolder(&error)) {
        c.err() << "vimbrola-cli: " << error << Qt::endl;
        return 1;
    }
    // The same rule as every other file argument: a bare name belongs to the
    // program folder. A bare picture name is looked for in its unit folders
    // too, where downloads put it.
    for (QString &picture : pictures)
        picture = PicturePath(c, picture);
    out = c.FilePath(out);
    EvidenceExport run(c.audit());
    run.workstation = QSysInfo::machineHostName();
    if (!run.Run(pictures, out)) {
        c.err() << "vimbrola-cli: " << run.Error() << Qt::endl;
        return 1;
    }
    // A picture with an empty mark prints OK. A picture that was not exported also gets its error
    // on the same line.
    int exported = 0;
    for (const ExportedPicture &p : run.Pictures()) {
        exported += p.exported() ? 1 : 0;
        c.out() << p.name << ": " << (p.Mark().isEmpty() ? QStringLiteral("OK") : p.Mark());
        if (!p.exported())
            c.out() << " (not exported: " << p.error << ')';
        c.out() << '\n';
    }
    // The PDF path goes to standard output and the totals go to standard error, so standard output
    // holds only the per-picture lines and the PDF path.
    c.out() << run.PdfPath() << Qt::endl;
    c.err() << exported << " of " << run.Pictures().size() << " pictures exported to " << out << "; "
            << run.ProblemCount() << " not as recorded; audit log head " << run.Head().Describe() << Qt::endl;
    const AuditChain::Result &log = run.LogCheck();
    if (!log.Holds()) {
        // Holds false with ok true means the log checks but has no chained line, so that case gets
        // its own wording.
        c.err() << "vimbrola-cli: the audit log does not hold: "
                << (log.ok ? QStringLiteral("it has no chain to check") : log.Describe().join(QStringLiteral("; ")))
                << Qt::endl;
    }
    // The export is made; a script still learns that not all is as downloaded.
    return run.ProblemCount() == 0 && log.Holds() ? 0 : 1;
}

}

// The command table is built once, on first call, and the same list is returned each time.
const QList<CliCommand> &EvidenceCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"export", "export PICTURE... --out DIR  evidence export: the pictures, their SHA256SUMS, the audit log and its head,\n"
                             "                        the log's lines about them and one PDF with their pages and a summary",
                   Export, false,
                   "  Needs no unit. Each picture is checked against the hash its download left in the chained audit log\n"
                   "  and against SHA256SUMS; one that is MISSING, MODIFIED, \"manifest altered\" or \"not in the audit log\"\n"
                   "  is named (a missing one is not exported, the rest are), and the exit code is 1; so it is when the\n"
                   "  audit log does not hold. The PDF's first page says so too. A bare PICTURE name is a picture of the\n"
                   "  program folder (or of one of its SNo folders), a bare DIR a folder in it; a name with a \"/\" is used\n"
                   "  where it is.\n"}
            .Option("out", "DIR")
            .Args(1, -1),
    };
    return commands;
}
