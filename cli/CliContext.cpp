/*
 * Holds the state one vimbrola-cli run shares between parsing, the command and the error reports:
 * standard output, a standard error that keeps a copy of what it wrote, the prompt, the global
 * option values, and the backend, unit session and audit log, which are created only when needed.
 * Dispatch calls ParseGlobal, then ApplyGlobal through ParseCommand. Connect goes from Prepare
 * (program folder, backend) to ChooseUnit, then builds the UnitSession and AuditLog, wires them
 * together and probes the unit; repeated calls return at once. Fail and NeedMode record the last
 * error, and ErrorText falls back to the copied standard error text.
 */
#include "cli/CliContext.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/EventWait.h"
#include "device/ProgramFolder.h"
#include "device/ReplyText.h"
#include "device/UsbBackend.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>

namespace {

// Standard error, with a copy of everything written: a failure that printed
// no JSON document of its own gets one from it.
class StderrCopy : public QIODevice
{
public:
    // Every byte written through m_err, kept for ErrorText.
    QByteArray written;
    // Unbuffered, so that each write reaches writeData, and so standard error, at once.
    StderrCopy() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    // Write-only: reading always fails with -1.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Flushed on every write so that this text keeps its order with other output to standard
        // error.
        std::fwrite(data, 1, static_cast<size_t>(size), stderr);
        std::fflush(stderr);
        written.append(data, static_cast<int>(size));
        return size;
    }
};

}

void CliPrompt::Message(const QString &text)
{
    // Each message is kept as well as printed.
    messages << text;
    *to << text << Qt::endl;
}

bool CliPrompt::OkCancel(const QString &text)
{
    *to << text << (assumeYes ? " [OK]" : " [Cancel: give --yes to answer OK]") << Qt::endl;
    return assumeYes;
}

bool CliPrompt::YesNo(const QString &text)
{
    *to << text << (assumeYes ? " [Yes]" : " [No: give --yes to answer Yes]") << Qt::endl;
    return assumeYes;
}

CliContext::CliContext()
    : m_out(stdout)
    , m_errDevice(std::make_unique<StderrCopy>())
    , m_err(m_errDevice.get())
{
    // Questions and messages go to standard error, which keeps standard output for results and
    // JSON.
    m_prompt.to = &m_err;
}

CliContext::~CliContext() = default;

void CliContext::AddGlobalOptions(QCommandLineParser &parser)
{
    // With ParseAsLongOptions, "-unit" is read as "--unit" rather than as the letters -u -n -i -t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringLiteral("unit"), QString(), QStringLiteral("BUS-PORT|SERIAL")));
    parser.addOption(QCommandLineOption(QStringLiteral("yes")));
    parser.addOption(QCommandLineOption(QStringLiteral("reply-timeout"), QString(), QStringLiteral("MS")));
    parser.addOption(QCommandLineOption(QStringLiteral("head-copy"), QString(), QStringLiteral("DIR")));
}

bool CliContext::ApplyGlobal(const QCommandLineParser &parser, QString *error)
{
    if (parser.isSet(QStringLiteral("yes")))
        m_prompt.assumeYes = true;
    if (parser.isSet(QStringLiteral("unit"))) {
        m_unitOption = parser.value(QStringLiteral("unit"));
        // A value that starts with '-' is most likely the next option taken as a value, and is
        // rejected.
        if (m_unitOption.isEmpty() || m_unitOption.startsWith(QLatin1Char('-'))) {
            *error = QStringLiteral("--unit needs a bus place such as 1-2 or a serial number");
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("head-copy"))) {
        const QString dir = parser.value(QStringLiteral("head-copy"));
        if (dir.isEmpty() || dir.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("--head-copy needs a folder");
            return false;
        }
        // A relative folder is resolved against the current directory at parse time.
        m_headCopy = QDir::current().absoluteFilePath(dir);
    }
    if (parser.isSet(QStringLiteral("reply-timeout"))) {
        bool ok = false;
        m_replyTimeoutMs = parser.value(QStringLiteral("reply-timeout")).toInt(&ok);
        // Zero, negative numbers and values that are not numbers are all rejected.
        if (!ok || m_replyTimeoutMs < 1) {
            *error = QStringLiteral("--reply-timeout needs a time in milliseconds");
            return false;
        }
    }
    return true;
}

QString CliContext::ParserError(const QCommandLineParser &parser, const QString &command)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return parser.errorText();
    // Single-letter names are shown with one dash: unknown "x" becomes "-x", and "foo" becomes
    // "--foo".
    const QString name = unknown.first().size() == 1 ? QStringLiteral("-") + unknown.first() : QStringLiteral("--") + unknown.first();
    if (command.isEmpty())
        return QStringLiteral("unknown option %1").arg(name);
    return Txt(726).arg(name, command);
}

bool CliContext::ParseGlobal(QStringList &args, QString *error)
{
    // The backend and folder options are taken out of args first, with the Usb/Ids setting as
    // their default.
    if (!TakeBackendOptions(args, OpenSettings()->value(QStringLiteral("Usb/Ids")).toString(), &m_choice, &m_folderOption,
                            error))
        return false;
    // The options before the command; the command's name and everything
    // after it are left in args.
    QCommandLineParser parser;
    AddGlobalOptions(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("json")));
    // Parsing stops at the first positional argument, the command name, so the command's own
    // options are not checked here.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(QStringList{QStringLiteral("vimbrola-cli")} + args)) {
        *error = ParserError(parser, QString());
        return false;
    }
    if (!ApplyGlobal(parser, error))
        return false;
    if (parser.isSet(QStringLiteral("json")))
        m_jsonBeforeCommand = m_jsonWanted = true;
    args = parser.positionalArguments();
    return true;
}

bool CliContext::FindFolder(QString *error)
{
    // The folder is resolved once and then reused; a failed lookup leaves it empty, so the next
    // call tries again.
    if (m_folder.isEmpty())
        m_folder = ResolveProgramFolder(m_folderOption, error);
    return !m_folder.isEmpty();
}

bool CliContext::Prepare(QString *error)
{
    // The backend is created only once per run.
    if (m_backend)
        return true;
    if (!FindFolder(error))
        return false;
    m_backend = CreateBackend(m_choice);
    return true;
}

// Used for --help. The arguments are parsed as a copy, and any failure gives an empty list, which
// leads to the general usage.
QStringList CliContext::WithoutGlobal(QStringList args)
{
    BackendChoice choice;
    QString folder;
    QString error;
    if (!TakeBackendOptions(args, QString(), &choice, &folder, &error))
        return {};
    QCommandLineParser parser;
    AddGlobalOptions(parser);
    for (const char *flag : {"json", "help", "h", "version"})
        parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (!parser.parse(QStringList{QStringLiteral("vimbrola-cli")} + args))
        return {};
    return parser.positionalArguments();
}

bool CliContext::Connect(QString *error)
{
    if (m_session)
        return true;
    // Dispatch returns failureCode() when Connect fails; it is set to 1 before anything here can
    // fail.
    m_failureCode = 1;
    if (!Prepare(error))
        return false;
    QString place;
    if (!ChooseUnit(&place, error))
        return false;
    // The unit is selected on the backend before the session is built on it.
    m_backend->SelectUnit(place);
    m_session = std::make_unique<UnitSession>(*m_backend, m_prompt, m_debug, m_folder);
    m_audit = std::make_unique<AuditLog>(m_folder, &m_prompt);
    if (!m_headCopy.isEmpty())
        m_audit->HeadCopyFolder = m_headCopy;
    m_session->Audit = m_audit.get();
    if (m_replyTimeoutMs > 0)
        m_session->setCommandTimeoutMs(m_replyTimeoutMs);
    // Without an Information tab, the unit is asked for what it has not
    // told yet when an event is recorded; a unit that does not answer
    // leaves both empty rather than a failure text.
    m_audit->UnitShown = [this] { return m_session->StampAsking(); };
    if (!m_session->CreateInstances()) {
        *error = QStringLiteral("The USB layer could not be created.");
        return false;
    }
    // Probe's result is not checked here; NeedMode reads the unit mode afterwards.
    m_session->Probe();
    return true;
}

AuditLog &CliContext::audit()
{
    // Created without a connection, so commands that never talk to a unit can still write to the
    // audit log. The head copy folder is wired in the same way as in Connect.
    if (!m_audit) {
        QString error;
        FindFolder(&error);
        m_audit = std::make_unique<AuditLog>(m_folder, &m_prompt);
        if (!m_headCopy.isEmpty())
            m_audit->HeadCopyFolder = m_headCopy;
    }
    return *m_audit;
}

bool CliContext::NeedUnit(QString *why)
{
    return NeedMode(CliUnit::Firmware, why);
}

bool CliContext::NeedMode(CliUnit what, QString *why)
{
    // Needs a session, so Connect must have succeeded first. Any mode, or a running ZK4500s or QV3
    // unit, passes; Commands also accepts a QV3 in its boot loader; every other case fails with a
    // boot loader or no-unit reason.
    const UnitMode mode = m_session->mode();
    if (what == CliUnit::Any || mode == UnitMode::Zk4500s || mode == UnitMode::Qv3)
        return true;
    if (what == CliUnit::Commands && mode == UnitMode::Qv3Boot)
        return true;
    QString reason;
    if (mode == UnitMode::Zk4500sBoot || mode == UnitMode::Qv3Boot)
        reason = BootLoaderReason();
    else
        reason = NoUnitReason();
    m_err << "vimbrola-cli: " << reason << Qt::endl;
    m_lastError = reason;
    if (why)
        *why = reason;
    return false;
}

QString CliContext::BootLoaderReason() const
{
    // The second text is added only for a ZK4500s in its boot loader.
    QString reason = Txt(720).arg(m_session->caption());
    if (m_session->mode() == UnitMode::Zk4500sBoot)
        reason += QStringLiteral("; ") + Txt(721);
    return reason;
}

bool CliContext::NeedUnitFor(bool json)
{
    QString why;
    if (NeedUnit(&why))
        return true;
    // In JSON mode the failure is also printed as a document of its own.
    if (json)
        PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}});
    return false;
}

QString CliContext::NoUnitReason() const
{
    const QString why = m_session ? m_session->diagnostic() : QString();
    // The session's diagnostic, when there is one, is appended to the general no-unit text.
    return why.isEmpty() ? Txt(292) : Txt(292) + QLatin1Char(' ') + why;
}

QString CliContext::FilePath(const QString &given) const
{
    // A name with a slash is resolved against the current directory, a bare name against the
    // program folder, which FindFolder must have set beforehand.
    if (given.contains(QLatin1Char('/')))
        return QDir::current().absoluteFilePath(given);
    return QDir(m_folder).filePath(given);
}

bool CliContext::TakeFlag(QStringList &args, const char *flag)
{
    // Removes every copy of the flag, and tells whether there was at least one.
    return args.removeAll(QString::fromLatin1(flag)) > 0;
}

void CliContext::PrintJson(const QJsonObject &document)
{
    m_out << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    m_out.flush();
    // Counted so that a failure adds no second JSON document.
    ++m_documents;
}

QString CliContext::AuditError() const
{
    // Without an audit log nothing could have failed to be logged.
    if (!m_audit)
        return QString();
    if (!m_audit->LastError().isEmpty())
        return m_audit->LastError();
    // A head copy error counts only when --head-copy was given.
    if (!m_headCopy.isEmpty() && !m_audit->HeadCopyError().isEmpty())
        return QStringLiteral("no copy of the audit log's head was kept in %1: %2")
            .arg(QDir::toNativeSeparators(m_headCopy), m_audit->HeadCopyError());
    return QString();
}

QString CliContext::HeadCopyProblem() const
{
    if (m_headCopy.isEmpty())
        return QString();
    const QFileInfo dir(m_headCopy);
    const QString shown = QDir::toNativeSeparators(m_headCopy);
    if (!dir.exists())
        return QStringLiteral("--head-copy %1: the folder does not exist").arg(shown);
    if (!dir.isDir())
        return QStringLiteral("--head-copy %1: not a folder").arg(shown);
    // Asking for the write bits is not enough (a read-only mount, a full
    // drive): a file is written there and removed.
    QTemporaryFile probe(QDir(m_headCopy).filePath(QStringLiteral(".vimbrola-head-XXXXXX")));
    // Both the 4-byte write and the flush must succeed. The probe file is removed when the
    // QTemporaryFile goes out of scope.
    if (!probe.open() || probe.write("0 0\n") != 4 || !probe.flush())
        return QStringLiteral("--head-copy %1: the folder cannot be written (%2)").arg(shown, probe.errorString());
    return QString();
}

int CliContext::Fail(const QString &error, int code)
{
    m_err << "vimbrola-cli: " << error << Qt::endl;
    m_lastError = error;
    // The failure document is printed only when no JSON has been printed yet.
    if (m_jsonWanted && m_documents == 0)
        PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}});
    return code;
}

QString CliContext::ErrorText() const
{
    if (!m_lastError.isEmpty())
        return m_lastError;
    // Without a recorded error, the copied standard error text is used with the "vimbrola-cli: "
    // prefix taken off every line: "vimbrola-cli: no unit\n" becomes "no unit".
    QString text = QString::fromUtf8(static_cast<StderrCopy *>(m_errDevice.get())->written);
    static const QRegularExpression name(QStringLiteral("^vimbrola-cli: "), QRegularExpression::MultilineOption);
    return text.remove(name).trimmed();
}
