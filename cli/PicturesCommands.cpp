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

namespace {

int Info(CliContext &c, QStringList args)
{
    if (!args.isEmpty())
        return 2;
    UnitInfo info(c.session());
    info.ReadUnitInfo();
    for (const UnitInfo::Box &box : info.Boxes())
        c.out() << Txt(box.caption) << ": " << box.value << '\n';
    c.out().flush();
    return c.session().connected() ? 0 : 1;
}

int List(CliContext &c, QStringList args)
{
    if (!args.isEmpty())
        return 2;
    UnitInfo info(c.session());
    UnitPictures u(c.session(), info);
    u.directory.ReadPictureDirectory();
    for (const PictureList::Row &row : u.list.Rows()) {
        const PictureEntry &e = row.entry;
        c.out() << e.FileNumber << '\t' << e.ImageDate << '\t' << e.ImageTime << '\t' << e.TrigCode << '\n';
    }
    c.out() << Txt(126) << ": " << u.list.TxtFileNumFiles << '\n'
            << Txt(223) << ": " << u.list.TxtFileNumProtFiles << Qt::endl;
    if (!u.directory.Status.isEmpty()) {
        c.err() << u.directory.Status << Qt::endl;
        return 1;
    }
    return 0;
}

int Download(CliContext &c, QStringList args)
{
    QString select = QStringLiteral("all");
    const bool skip = args.removeAll(QStringLiteral("--skip-existing")) > 0;
    if (args.size() == 2 && args.at(0) == QLatin1String("--select"))
        select = args.at(1);
    else if (!args.isEmpty())
        return 2;
    UnitInfo info(c.session());
    UnitPictures u(c.session(), info);
    // Nothing is on show: pictures are only saved.
    u.fetch.AnimateDownload = false;
    u.download.SkipExisting = skip;
    using Button = void (PictureList::*)();
    const QList<QPair<QString, Button>> buttons = {
        {QStringLiteral("all"), &PictureList::CmdFileSelAll},       {QStringLiteral("prot"), &PictureList::CmdFileSelProt},
        {QStringLiteral("open"), &PictureList::CmdFileSelDoorO},    {QStringLiteral("close"), &PictureList::CmdFileSelDoorC},
        {QStringLiteral("taxi"), &PictureList::CmdFileSelTopLight},
    };
    Button button = nullptr;
    for (const auto &b : buttons)
        if (b.first == select)
            button = b.second;
    if (!button)
        return 2;

    u.directory.ReadPictureDirectory();
    if (!u.directory.Status.isEmpty())
        c.err() << u.directory.Status << Qt::endl;
    (u.list.*button)();
    QObject::connect(&u.download, &PictureDownload::PictureSaved, [&c](const QString &path) {
        c.out() << path << Qt::endl;
    });
    bool problem = false;
    QObject::connect(&u.fetch, &PictureFetch::Problem, [&c, &problem](const QString &text) {
        problem = true;
        c.err() << text << Qt::endl;
    });
    u.download.CmdCopy();
    c.err() << u.download.Status << Qt::endl;
    // A picture saved without its hash or its audit line is not evidence yet.
    const bool recorded = !problem && c.audit().LastError().isEmpty();
    return recorded && u.download.FailedCount == 0 && u.directory.Status.isEmpty() ? 0 : 1;
}

// Checks a picture folder against its manifest, as `sha256sum -c` would.
int Verify(CliContext &c, QStringList args)
{
    if (args.value(0) == QLatin1String("--audit"))
        return VerifyAudit(c, args.mid(1));
    if (args.size() > 1)
        return 2;
    UnitInfo info(c.session());
    if (args.isEmpty() && c.session().connected())
        info.ReadUnitInfo();
    const QString folder = !args.isEmpty() ? args.at(0)
        : info.SerialMissing() ? c.folder() : PictureNames::PictureFolder(c.folder(), info.TxtSerNO);
    bool exists = false;
    const QList<QPair<QString, QString>> entries = Manifest::Entries(folder, &exists);
    if (!exists) {
        c.err() << "No " << Manifest::FileName << " in " << folder << Qt::endl;
        return 1;
    }
    int bad = 0;
    for (const auto &e : entries) {
        const Manifest::State state = Manifest::Check(folder, e.first);
        const bool ok = state == Manifest::State::Verified;
        bad += ok ? 0 : 1;
        c.out() << e.first << ": "
                << (ok ? "OK" : state == Manifest::State::Missing ? "MISSING" : "MODIFIED") << '\n';
    }
    // Pictures the manifest does not know are named, but are no mismatch.
    const QMap<QString, QString> recorded = Manifest::Read(folder);
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        if (!recorded.contains(name))
            c.out() << name << ": NOT RECORDED\n";
    c.out().flush();
    c.err() << entries.size() - bad << " of " << entries.size() << " recorded pictures verified in " << folder
            << Qt::endl;
    return bad == 0 ? 0 : 1;
}

}

const QList<CliCommand> &PicturesCliCommands()
{
    static const QList<CliCommand> commands = {
        {"info", "info                  the unit's Information tab, one \"caption: value\" line per box", Info},
        {"list", "list                  the unit's pictures: number, date, time, trigger (tab separated), then the counters", List},
        {"download", "download [--select all|prot|open|close|taxi] [--skip-existing]  save the selected pictures, print each file's path", Download},
        {"verify", "verify [FOLDER]       check a picture folder (default: the unit's) against its SHA256SUMS: OK, MODIFIED or MISSING per file\n"
                   "  verify --audit [FILE]  check the audit log's chain and head (default: the program folder's audit.log)", Verify},
    };
    return commands;
}
