#include "cli/EvidenceCommands.h"

#include "cli/CliContext.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "print/EvidenceExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

int VerifyAudit(CliContext &c, QStringList args)
{
    // --head FILE: a copy of the head kept elsewhere, which the log must
    // end at as well.
    QString keptPath;
    const int at = args.indexOf(QStringLiteral("--head"));
    if (at >= 0) {
        if (at + 1 >= args.size())
            return 2;
        keptPath = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))))
        return 2;
    std::optional<AuditHead> kept;
    if (!keptPath.isEmpty()) {
        kept = AuditHead::ReadFile(keptPath);
        if (!kept) {
            c.err() << "vimbrola-cli: " << keptPath << ": not a head file that can be read" << Qt::endl;
            return 1;
        }
    }
    QString error;
    QString path;
    AuditChain::Result result;
    if (args.isEmpty()) {
        if (!c.FindFolder(&error)) {
            c.err() << "vimbrola-cli: " << error << Qt::endl;
            return 1;
        }
        // The program's own log: its head beside it and the head kept apart.
        const AuditLog audit(c.folder());
        path = audit.Path();
        if (!QFile::exists(path) && !QFile::exists(audit.HeadPath()) && !QFile::exists(audit.WitnessPath())) {
            c.out() << path << ": no audit log: nothing to check, NOT verified" << Qt::endl;
            return 1;
        }
        result = audit.CheckNow(kept, keptPath);
    } else {
        path = args.first();
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly)) {
            c.err() << "vimbrola-cli: " << path << ": " << log.errorString() << Qt::endl;
            return 1;
        }
        // The head is kept beside the log (an export carries both).
        const QString folder = QFileInfo(path).path();
        const bool headThere = QFile::exists(folder + QLatin1Char('/') + QLatin1String(AuditHead::FileName));
        const std::optional<AuditHead> head = AuditHead::ReadIn(folder);
        if (headThere && !head) {
            c.out() << path << ": BROKEN: the head file " << AuditHead::FileName << " cannot be read" << Qt::endl;
            return 1;
        }
        const QByteArray bytes = log.readAll();
        result = AuditChain::Check(bytes, head);
        if (kept)
            AuditChain::CompareKept(result, bytes, *kept, keptPath);
    }
    const QString head = result.head.Describe();
    if (!result.ok) {
        for (const QString &line : result.Describe())
            c.out() << path << ':' << line << '\n';
        c.out() << path << ": the log as it stands: " << head << Qt::endl;
        return 1;
    }
    if (!result.firstChained) {
        c.out() << path << ": " << result.lines << " lines, none chained: there is no chain to check, NOT verified"
                << Qt::endl;
        return 1;
    }
    c.out() << path << ": OK, " << result.lines << " lines, chained from line " << result.firstChained << "; head "
            << head << (kept ? QStringLiteral(", as kept in ") + keptPath : QString()) << Qt::endl;
    return 0;
}

namespace {

// Needs no unit and opens none: the pictures' serial numbers come from
// their folders and names.
int Export(CliContext &c, QStringList args)
{
    QString out;
    QStringList pictures;
    for (int i = 0; i < args.size(); ++i) {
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
    if (!c.FindFolder(&error)) {
        c.err() << "vimbrola-cli: " << error << Qt::endl;
        return 1;
    }
    EvidenceExport run(c.audit());
    run.workstation = QSysInfo::machineHostName();
    if (!run.Run(pictures, out)) {
        c.err() << "vimbrola-cli: " << run.Error() << Qt::endl;
        return 1;
    }
    int exported = 0;
    for (const ExportedPicture &p : run.Pictures()) {
        exported += p.exported() ? 1 : 0;
        c.out() << p.name << ": " << (p.Mark().isEmpty() ? QStringLiteral("OK") : p.Mark());
        if (!p.exported())
            c.out() << " (not exported: " << p.error << ')';
        c.out() << '\n';
    }
    c.out() << run.PdfPath() << Qt::endl;
    c.err() << exported << " of " << run.Pictures().size() << " pictures exported to " << out << "; "
            << run.ProblemCount() << " not as recorded; audit log head " << run.Head().Describe() << Qt::endl;
    const AuditChain::Result &log = run.LogCheck();
    if (!log.Holds()) {
        c.err() << "vimbrola-cli: the audit log does not hold: "
                << (log.ok ? QStringLiteral("it has no chain to check") : log.Describe().join(QStringLiteral("; ")))
                << Qt::endl;
    }
    // The export is made; a script still learns that not all is as downloaded.
    return run.ProblemCount() == 0 && log.Holds() ? 0 : 1;
}

}

const QList<CliCommand> &EvidenceCliCommands()
{
    static const QList<CliCommand> commands = {
        {"export", "export PICTURE... --out DIR  evidence export: the pictures, their SHA256SUMS, the audit log and its head,\n"
                   "                        the log's lines about them and one PDF with their pages and a summary",
         Export, false,
         "  Needs no unit. Each picture is checked against the hash its download left in the chained audit log\n"
         "  and against SHA256SUMS; one that is MISSING, MODIFIED, \"manifest altered\" or \"not in the audit log\"\n"
         "  is named (a missing one is not exported, the rest are), and the exit code is 1; so it is when the\n"
         "  audit log does not hold. The PDF's first page says so too.\n"},
    };
    return commands;
}
