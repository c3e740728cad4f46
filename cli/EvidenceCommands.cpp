#include "cli/EvidenceCommands.h"

#include "cli/ArchiveCommands.h"
#include "cli/CliContext.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "print/EvidenceExport.h"

#include <QFile>
#include <QFileInfo>

int VerifyAudit(CliContext &c, QStringList args)
{
    if (CliContext::TakeFlag(args, "--archive"))
        return VerifyAuditArchive(c, args);
    if (args.size() > 1)
        return 2;
    QString error;
    if (args.isEmpty() && !c.FindFolder(&error)) {
        c.err() << "vimbrola-cli: " << error << Qt::endl;
        return 1;
    }
    const QString path = args.isEmpty() ? c.folder() + QLatin1Char('/') + QLatin1String(AuditLog::FileName) : args.first();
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
        c.out() << path << ": the head file " << AuditHead::FileName << " cannot be read" << Qt::endl;
        return 1;
    }
    const AuditChain::Result result = AuditChain::Check(log.readAll(), head);
    if (!result.ok) {
        c.out() << path << ':' << (result.line > 0 ? QString::number(result.line) + QLatin1Char(':') : QString())
                << " BROKEN: " << result.problem << Qt::endl;
        return 1;
    }
    if (!result.firstChained) {
        c.out() << path << ": " << result.lines << " lines, none chained yet: nothing to check" << Qt::endl;
        return 0;
    }
    c.out() << path << ": OK, " << result.lines << " lines, chained from line " << result.firstChained
            << "; head " << (head ? head->Describe() : QStringLiteral("(none)")) << Qt::endl;
    return 0;
}

namespace {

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
    EvidenceExport run(c.audit());
    if (!run.Run(pictures, out)) {
        c.err() << "vimbrola-cli: " << run.Error() << Qt::endl;
        return 1;
    }
    for (const ExportedPicture &p : run.Pictures())
        c.out() << p.name << ": " << (p.Mark().isEmpty() ? QStringLiteral("OK") : p.Mark()) << '\n';
    c.out() << run.PdfPath() << Qt::endl;
    // The export is made; a script still learns that not all is as downloaded.
    return run.ModifiedCount() == 0 ? 0 : 1;
}

}

const QList<CliCommand> &EvidenceCliCommands()
{
    static const QList<CliCommand> commands = {
        {"export", "export PICTURE... --out DIR  evidence export: the pictures, their SHA256SUMS, the audit log and its head,\n"
                   "                        the log's lines about them and one PDF with their pages and a summary",
         Export},
    };
    return commands;
}
