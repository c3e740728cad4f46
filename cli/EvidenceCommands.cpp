#include "cli/EvidenceCommands.h"

#include "cli/CliContext.h"
#include "device/AuditChain.h"
#include "device/AuditLog.h"
#include "print/EvidenceExport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

int VerifyAudit(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    if (args.size() > 1)
        return 2;
    QString error;
    if (args.isEmpty() && !c.FindFolder(&error))
        return c.Fail(error);
    const QString path = args.isEmpty() ? c.folder() + QLatin1Char('/') + QLatin1String(AuditLog::FileName) : args.first();
    // The verdict: one line on standard output, or the JSON document.
    auto verdict = [&](bool ok, const QString &text, QJsonObject document) {
        if (json) {
            document.insert(QStringLiteral("ok"), ok);
            document.insert(QStringLiteral("file"), path);
            if (!ok)
                document.insert(QStringLiteral("error"), text);
            c.PrintJson(document);
        } else {
            c.out() << path << text << Qt::endl;
        }
        return ok ? 0 : 1;
    };
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return c.Fail(path + QStringLiteral(": ") + log.errorString());
    // The head is kept beside the log (an export carries both).
    const QString folder = QFileInfo(path).path();
    const bool headThere = QFile::exists(folder + QLatin1Char('/') + QLatin1String(AuditHead::FileName));
    const std::optional<AuditHead> head = AuditHead::ReadIn(folder);
    if (headThere && !head)
        return verdict(false, QStringLiteral(": the head file %1 cannot be read").arg(QLatin1String(AuditHead::FileName)), {});
    const AuditChain::Result result = AuditChain::Check(log.readAll(), head);
    const QJsonObject counts{{QStringLiteral("lines"), result.lines},
                             {QStringLiteral("firstChained"), result.firstChained},
                             {QStringLiteral("head"), head ? QJsonValue(head->Describe()) : QJsonValue()}};
    if (!result.ok) {
        QJsonObject document = counts;
        document.insert(QStringLiteral("line"), result.line);
        return verdict(false,
                       QLatin1Char(':') + (result.line > 0 ? QString::number(result.line) + QLatin1Char(':') : QString())
                           + QStringLiteral(" BROKEN: ") + result.problem,
                       document);
    }
    if (!result.firstChained)
        return verdict(true, QStringLiteral(": %1 lines, none chained yet: nothing to check").arg(result.lines), counts);
    return verdict(true,
                   QStringLiteral(": OK, %1 lines, chained from line %2; head %3")
                       .arg(result.lines)
                       .arg(result.firstChained)
                       .arg(head ? head->Describe() : QStringLiteral("(none)")),
                   counts);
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
        CliCommand{"export", "export PICTURE... --out DIR  evidence export: the pictures, their SHA256SUMS, the audit log and its head,\n"
                             "                        the log's lines about them and one PDF with their pages and a summary",
                   Export}
            .Option("out", "DIR")
            .Args(1, -1),
    };
    return commands;
}
