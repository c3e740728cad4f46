#include "firmware/FirmwareUpdate.h"

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "firmware/FirmwareNames.h"
#include "firmware/FlashProtocol.h"
#include "resources/StringTable.h"

#include <QFileInfo>

FirmwareUpdate::FirmwareUpdate(UnitSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_serial(session)
    , m_catalogue(session, m_display)
    , m_flash(session, m_display, m_serial)
    , m_card(session, m_display)
{
}

void FirmwareUpdate::TabSelected()
{
    m_display.ShowGroupFor(m_session.mode());
    m_catalogue.FillFirmwareList();
}

namespace {

// Holds the running flag for the length of one operation.
class RunningScope
{
public:
    explicit RunningScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~RunningScope() { m_flag = false; }
    RunningScope(const RunningScope &) = delete;
    RunningScope &operator=(const RunningScope &) = delete;

private:
    bool &m_flag;
};

}

void FirmwareUpdate::ProgramFromCard()
{
    if (m_running)
        return;
    RunningScope running(m_running);
    m_card.ProgramUnitFromCard();
}

CardUpdate::CopyResult FirmwareUpdate::CopyLoader()
{
    if (m_running)
        return CardUpdate::CopyResult::Failed;
    RunningScope running(m_running);
    return m_card.CopyBootLoaderToCard(m_catalogue.SendFilePath);
}

CardUpdate::CopyResult FirmwareUpdate::CopyFirmware()
{
    if (m_running)
        return CardUpdate::CopyResult::Failed;
    RunningScope running(m_running);
    return m_card.CopyFirmwareToCard(m_catalogue.SendFilePath);
}

FirmwareUpdate::LoadResult FirmwareUpdate::LoadSelected()
{
    if (m_running || m_flash.Busy())
        return LoadResult::Refused;
    RunningScope running(m_running);
    if (m_session.USBState(ConnectionState::Ask)) {
        if (m_serial.TxtPCB_VER().isEmpty())
            m_serial.ReadSerial();
        const QString refusal = CompatibilityMessage(m_serial.TxtPCB_VER(), m_display.Text(QStringLiteral("TxtFwSel")));
        if (!refusal.isEmpty()) {
            m_session.prompt().Message(refusal);
            return LoadResult::Refused;
        }
    }
    const QString selected = m_display.SelectedEntry();
    m_catalogue.SendFilePath = m_catalogue.PathOf(selected);
    m_display.SetProgState(UpdateDisplay::Programming(), UpdateDisplay::BusyColour());
    LoadResult result;
    const bool flash = m_session.mode() == UnitMode::Zk4500s;
    if (flash)
        result = m_flash.DownLoadFirmware(m_catalogue.SendFilePath) ? LoadResult::Complete : LoadResult::Failed;
    else
        result = LoadThroughCard(selected);
    // A QV3's card copies are logged one by one as they end.
    if (m_session.Audit && flash) {
        const QString file = m_catalogue.PathOf(selected);
        m_session.Audit->Record(QString::fromLatin1(AuditLog::FirmwareLoaded), QFileInfo(file).fileName(),
                             AuditLog::FileSha256(file),
                             result == LoadResult::Failed ? QStringLiteral("failed") : QStringLiteral("complete"));
    }
    return result;
}

FirmwareUpdate::LoadResult FirmwareUpdate::LoadThroughCard(const QString &selected)
{
    const CardUpdate::CopyResult firmware = m_card.CopyFirmwareToCard(m_catalogue.SendFilePath);
    if (firmware == CardUpdate::CopyResult::Missing)
        m_session.prompt().Message(Txt(204));
    m_catalogue.SendFilePath = m_catalogue.PathOf(BootFileName(selected));
    const CardUpdate::CopyResult boot = m_card.CopyBootLoaderToCard(m_catalogue.SendFilePath);
    m_card.ReadCardValues();

    // A boot loader that copied well must not hide a firmware copy that did
    // not: the run passes only when the firmware is on the card.
    const bool passed = firmware == CardUpdate::CopyResult::Passed
        && (boot == CardUpdate::CopyResult::Passed || boot == CardUpdate::CopyResult::Missing);
    if (!passed)
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    return passed ? LoadResult::Passed : LoadResult::Failed;
}
