#include "cli/CliContext.h"

#include "device/AuditLog.h"
#include "device/DeviceLink.h"
#include "device/EventWait.h"
#include "device/ProgramFolder.h"
#include "device/ReplyText.h"
#include "device/UsbBackend.h"
#include "resources/SettingsStore.h"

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
    return true;
}

bool CliContext::Connect(QString *error)
{
    m_folder = ResolveProgramFolder(m_folderOption, error);
    if (m_folder.isEmpty())
        return false;
    m_backend = CreateBackend(m_choice);
    m_link = std::make_unique<DeviceLink>(*m_backend, m_prompt, m_debug);
    m_link->setProgramFolder(m_folder);
    m_audit = std::make_unique<AuditLog>(m_folder, &m_prompt);
    m_link->Audit = m_audit.get();
    // Without an Information tab, the unit is asked for its serial number
    // and clock when an event is recorded; a unit that does not answer
    // leaves both empty rather than a failure text.
    m_audit->UnitShown = [this] {
        AuditStamp stamp;
        if (!m_link->USBState(0))
            return stamp;
        auto ask = [this](const char *command) {
            const QString reply = m_link->DownLoadCommand(QString::fromLatin1(command));
            return ReplyText::Failed(reply) ? QString() : reply;
        };
        stamp.serial = ask("C:22");
        stamp.unitClock = ask("C:25");
        return stamp;
    };
    m_link->ReceiveFilePath = m_folder + QStringLiteral("/readfile.jpg");
    if (!m_link->CreateInstances()) {
        *error = QStringLiteral("The USB layer could not be created.");
        return false;
    }
    m_link->USBState(2);
    m_link->OpenDevices();
    m_link->OpenEndpoints();
    m_link->ReplyReceived = true;
    return true;
}
