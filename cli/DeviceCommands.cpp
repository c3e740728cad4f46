/*
 * Implements the probe, send and boot commands, all registered as connecting, so each works on the
 * session the context opened before it runs. probe reports the session's mode number and caption,
 * with exit 1 when no unit was reached. send runs one text command and turns the result's status
 * into a message on standard error. boot hands a waiting ZK4500s boot loader its file and waits
 * for the UnitArrived signal before printing the new mode. DeviceCliCommands is their registration
 * table.
 */
#include "cli/CliContext.h"

#include "device/EventWait.h"
#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace {

bool UnitFound(UnitMode mode)
{
    // UnitMode::None is the only mode that counts as no unit reached.
    return mode != UnitMode::None;
}

QJsonObject ModeJson(CliContext &c)
{
    // The mode goes out as its number from UnitModeNumber, next to the window caption.
    return {{QStringLiteral("mode"), UnitModeNumber(c.session().mode())}, {QStringLiteral("caption"), c.session().caption()}};
}

int Probe(CliContext &c, QStringList args)
{
    const bool json = CliContext::TakeFlag(args, "--json");
    if (!args.isEmpty())
        return 2;
    // The exit code, the JSON "ok" field and the "error" field all follow this one test of the
    // session's mode.
    const bool found = UnitFound(c.session().mode());
    if (!found)
        c.err() << "vimbrola-cli: " << c.NoUnitReason() << Qt::endl;
    if (json) {
        QJsonObject doc = ModeJson(c);
        doc.insert(QStringLiteral("ok"), found);
        if (!found)
            doc.insert(QStringLiteral("error"), c.NoUnitReason());
        c.PrintJson(doc);
    } else {
        // Without --json the output is two lines: the mode number, then the caption.
        c.out() << UnitModeNumber(c.session().mode()) << '\n' << c.session().caption() << Qt::endl;
    }
    return found ? 0 : 1;
}

int Send(CliContext &c, QStringList args)
{
    if (args.size() != 1)
        return 2;
    // A ZK4500s boot loader has no command pipes: nothing is sent.
    if (c.session().mode() == UnitMode::Zk4500sBoot)
        return c.Fail(c.BootLoaderReason());
    CommandResult result;
    // Run wraps the command under the name "Send"; the lambda writes the result by reference so it
    // can be inspected after Run returns.
    c.session().Run(QStringLiteral("Send"), [&] { result = c.session().Command(args.first()); });
    // The reply is printed before any failure is examined, so standard output carries the reply
    // line even when the exit code is 1.
    c.out() << ReplyText::Visible(result.Shown()) << Qt::endl;
    // The reply line is the unit's; why it is a failure goes to standard error.
    if (result.status == CommandResult::Status::NoUnit && !c.session().connected())
        c.err() << "vimbrola-cli: " << c.NoUnitReason() << Qt::endl;
    else if (result.status == CommandResult::Status::TimedOut)
        c.err() << "vimbrola-cli: " << Txt(723) << Qt::endl;
    else if (result.status == CommandResult::Status::UnitLeft)
        c.err() << "vimbrola-cli: the unit left before it answered" << Qt::endl;
    else if (result.status == CommandResult::Status::Refused && result.reply.size() < 4)
        c.err() << "vimbrola-cli: " << Txt(724) << Qt::endl;
    return result.ok() ? 0 : 1;
}

// A ZK4500s in its boot loader waits for its boot code: sends the file,
// waits for the unit to leave and come back with the code running, and
// probes it again.
int Boot(CliContext &c, QStringList args)
{
    if (args.size() != 1)
        return 2;
    const QString path = c.FilePath(args.first());
    const QFileInfo file(path);
    // The name is checked against the pattern before the file's existence. For example, "boot.bin"
    // is refused with exit 1 even if it exists.
    if (!QDir::match(QStringLiteral("usb_boot_*.bin"), file.fileName())) {
        c.err() << "vimbrola-cli: " << args.first() << " is not a boot file (usb_boot_*.bin)" << Qt::endl;
        return 1;
    }
    if (file.isDir())
        return c.Fail(Txt(733).arg(path));
    if (!file.isFile())
        return c.Fail(Txt(734).arg(path));
    UnitSession &s = c.session();
    // Both conditions are needed: the boot loader mode, and a session that still awaits a boot
    // file.
    if (s.mode() != UnitMode::Zk4500sBoot || !s.BootFileAwaited()) {
        if (!UnitFound(s.mode()))
            c.err() << "vimbrola-cli: " << c.NoUnitReason() << Qt::endl;
        else
            c.err() << "vimbrola-cli: no ZK4500s boot loader waits for its boot code (" << s.caption() << ")" << Qt::endl;
        return 1;
    }
    bool arrived = false;
    // Connected before the file is sent, so an arrival that happens while ChooseBootFile runs
    // still sets the flag.
    QObject::connect(&s, &UnitSession::UnitArrived, [&arrived] { arrived = true; });
    // Count of prompt messages before the send; any message ChooseBootFile adds is taken as a
    // failure and ends the command with 1.
    const int messages = c.prompt().messages.size();
    s.ChooseBootFile(path);
    if (c.prompt().messages.size() > messages)
        return 1;
    // The loader runs the code it was given: the unit leaves the bus and
    // arrives again as itself within a few seconds.
    if (!EventWait::Until([&arrived] { return arrived; }, 15000))
        c.err() << "vimbrola-cli: the unit did not come back after its boot code was sent" << Qt::endl;
    c.out() << UnitModeNumber(s.mode()) << '\n' << s.caption() << Qt::endl;
    // Success only when the session now reports a running ZK4500s.
    return s.mode() == UnitMode::Zk4500s ? 0 : 1;
}

}

const QList<CliCommand> &DeviceCliCommands()
{
    // Built once, on the first call; probe and send carry help text for "COMMAND --help".
    static const QList<CliCommand> commands = {
        CliCommand{"probe", "probe [--json]        print UnitMode and the window caption; exit 1 when no unit is found", Probe, true,
                   "  --json  {\"ok\": bool (a unit was found), \"mode\": 0-4, \"caption\", \"error\" when none was found}\n"}
            .Flag("json"),
        CliCommand{"send", "send TEXT             send one command, print the reply text", Send, true,
                   "  Bytes that are not printable are shown as \\xHH; exit 1 unless the unit acknowledged the command\n"
                   "  (\"timed out\" on standard error when it did not answer at all).\n"}
            .Args(1, 1),
        CliCommand{"boot", "boot FILE             give a waiting ZK4500s boot loader its boot code (usb_boot_*.bin), print the new mode and caption",
                   Boot}
            .Args(1, 1),
    };
    return commands;
}
