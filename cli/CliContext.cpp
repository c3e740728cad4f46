#include "cli/CliContext.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/EventWait.h"
#include "device/ProgramFolder.h"
#include "device/ReplyText.h"
#include "device/UsbBackend.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QJsonDocument>
#include <cstdio>

void CliPrompt::Message(const QString &text)
{
    messages << text;
    QTextStream(stderr) << text << Qt::endl;
}

bool CliPrompt::OkCancel(const QString &text)
{
    QTextStream(stderr) << text << (assumeYes ? " [OK]" : " [Cancel: give --yes to answer OK]") << Qt::endl;
    return assumeYes;
}

bool CliPrompt::YesNo(const QString &text)
{
    QTextStream(stderr) << text << (assumeYes ? " [Yes]" : " [No: give --yes to answer Yes]") << Qt::endl;
    return assumeYes;
}

CliContext::CliContext()
    : m_out(stdout)
    , m_err(stderr)
{
}

CliContext::~CliContext() = default;

bool CliContext::ParseGlobal(QStringList &args, QString *error)
{
    if (!TakeBackendOptions(args, OpenSettings()->value(QStringLiteral("Usb/Ids")).toString(), &m_choice, &m_folderOption,
                            error))
        return false;
    if (args.removeAll(QStringLiteral("--yes")) > 0)
        m_prompt.assumeYes = true;
    const int unit = args.indexOf(QStringLiteral("--unit"));
    if (unit >= 0) {
        if (unit + 1 >= args.size() || args.at(unit + 1).isEmpty()) {
            *error = QStringLiteral("--unit needs a bus place such as 1-2 or a serial number");
            return false;
        }
        m_unitOption = args.at(unit + 1);
        args.remove(unit, 2);
    }
    const int at = args.indexOf(QStringLiteral("--reply-timeout"));
    if (at >= 0) {
        bool ok = false;
        m_replyTimeoutMs = args.value(at + 1).toInt(&ok);
        if (!ok || m_replyTimeoutMs < 1) {
            *error = QStringLiteral("--reply-timeout needs a time in milliseconds");
            return false;
        }
        args.remove(at, 2);
    }
    return true;
}

bool CliContext::FindFolder(QString *error)
{
    if (m_folder.isEmpty())
        m_folder = ResolveProgramFolder(m_folderOption, error);
    return !m_folder.isEmpty();
}

bool CliContext::Prepare(QString *error)
{
    if (m_backend)
        return true;
    if (!FindFolder(error))
        return false;
    m_backend = CreateBackend(m_choice);
    return true;
}

QStringList CliContext::WithoutGlobal(QStringList args)
{
    BackendChoice choice;
    QString folder;
    QString error;
    if (!TakeBackendOptions(args, QString(), &choice, &folder, &error))
        return {};
    args.removeAll(QStringLiteral("--yes"));
    for (const char *option : {"--reply-timeout", "--unit"}) {
        const int at = args.indexOf(QString::fromLatin1(option));
        if (at >= 0)
            args.remove(at, qMin(2, static_cast<int>(args.size()) - at));
    }
    return args;
}

bool CliContext::Connect(QString *error)
{
    if (m_session)
        return true;
    m_failureCode = 1;
    if (!Prepare(error))
        return false;
    QString place;
    if (!ChooseUnit(&place, error))
        return false;
    m_backend->SelectUnit(place);
    m_session = std::make_unique<UnitSession>(*m_backend, m_prompt, m_debug, m_folder);
    m_audit = std::make_unique<AuditLog>(m_folder, &m_prompt);
    m_session->Audit = m_audit.get();
    if (m_replyTimeoutMs > 0)
        m_session->setCommandTimeoutMs(m_replyTimeoutMs);
    // Without an Information tab, the unit is asked for what it has not
    // told yet when an event is recorded; a unit that does not answer
    // leaves both empty rather than a failure text.
    m_audit->UnitShown = [this] {
        // A unit that has left is still named by what it said.
        if (!m_session->connected())
            return m_session->Stamp();
        m_session->Run(QStringLiteral("AuditStamp"), [this] {
            if (!m_session->facts().serialKnown())
                m_session->Command(QStringLiteral("C:22"));
            if (!m_session->facts().clock)
                m_session->Command(QStringLiteral("C:25"));
        });
        return m_session->Stamp();
    };
    if (!m_session->CreateInstances()) {
        *error = QStringLiteral("The USB layer could not be created.");
        return false;
    }
    m_session->Probe();
    return true;
}

AuditLog &CliContext::audit()
{
    if (!m_audit) {
        QString error;
        FindFolder(&error);
        m_audit = std::make_unique<AuditLog>(m_folder, &m_prompt);
    }
    return *m_audit;
}

bool CliContext::NeedUnit(QString *why)
{
    const UnitMode mode = m_session->mode();
    if (mode == UnitMode::Zk4500s || mode == UnitMode::Qv3)
        return true;
    QString reason;
    if (mode == UnitMode::Zk4500sBoot)
        reason = QStringLiteral("the unit is in its boot loader (%1); give it its boot code with: vimbrola-cli boot FILE")
                     .arg(m_session->caption());
    else if (mode == UnitMode::Qv3Boot)
        reason = QStringLiteral("the unit is in its boot loader (%1)").arg(m_session->caption());
    else
        reason = NoUnitReason();
    m_err << "vimbrola-cli: " << reason << Qt::endl;
    if (why)
        *why = reason;
    return false;
}

bool CliContext::NeedUnitFor(bool json)
{
    QString why;
    if (NeedUnit(&why))
        return true;
    if (json)
        PrintJson({{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}});
    return false;
}

QString CliContext::NoUnitReason() const
{
    const QString why = m_session ? m_session->diagnostic() : QString();
    return why.isEmpty() ? Txt(292) : Txt(292) + QLatin1Char(' ') + why;
}

QString CliContext::FilePath(const QString &given) const
{
    if (given.contains(QLatin1Char('/')))
        return QDir::current().absoluteFilePath(given);
    return QDir(m_folder).filePath(given);
}

bool CliContext::TakeFlag(QStringList &args, const char *flag)
{
    return args.removeAll(QString::fromLatin1(flag)) > 0;
}

void CliContext::PrintJson(const QJsonObject &document)
{
    m_out << QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented));
    m_out.flush();
}
