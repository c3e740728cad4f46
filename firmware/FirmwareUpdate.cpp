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

CardUpdate::ProgramResult FirmwareUpdate::ProgramFromCard()
{
    if (m_running)
        return CardUpdate::ProgramResult::Declined;
    RunningScope running(m_running);
    return m_card.ProgramUnitFromCard();
}

CardUpdate::CopyResult FirmwareUpdate::CopyLoader()
{
    if (m_running)
        return CardUpdate::CopyResult::Failed;
    RunningScope running(m_running);
    return m_card.CopyBootLoaderToCard(m_catalogue.SendFilePath).result;
}

CardUpdate::CopyResult FirmwareUpdate::CopyFirmware()
{
    if (m_running)
        return CardUpdate::CopyResult::Failed;
    RunningScope running(m_running);
    return m_card.CopyFirmwareToCard(m_catalogue.SendFilePath).result;
}

bool FirmwareUpdate::FilesLoadable(const QString &selected, QString *why) const
{
    QStringList files{selected};
    // A QV3's boot loader goes with its firmware when it is there.
    if (m_session.mode() != UnitMode::Zk4500s)
        files << BootFileName(selected);
    for (const QString &name : files) {
        const QFileInfo info(m_catalogue.PathOf(name));
        if (name.isEmpty() || !info.isFile()) {
            if (name != selected)
                continue;
            *why = Txt(204);
            return false;
        }
        if (info.size() == 0) {
            *why = QStringLiteral("%1 is empty. Nothing was sent to the unit.").arg(name);
            return false;
        }
    }
    return true;
}

FirmwareUpdate::LoadResult FirmwareUpdate::LoadSelected()
{
    if (m_running || m_flash.Busy())
        return LoadResult::Refused;
    RunningScope running(m_running);
    m_refusal.clear();
    LoadResult result = LoadResult::Refused;
    UnitSession::Operation op;
    op.name = QStringLiteral("LoadSelected");
    op.survivesClose = true;
    op.run = [this, &result] { result = Load(); };
    m_session.Submit(std::move(op));
    return result;
}

FirmwareUpdate::LoadResult FirmwareUpdate::Load()
{
    const QString selected = m_display.SelectedEntry();
    if (!FilesLoadable(selected, &m_refusal)) {
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        m_session.prompt().Message(m_refusal);
        return LoadResult::Failed;
    }
    if (m_session.USBState(ConnectionState::Ask)) {
        if (m_serial.TxtPCB_VER().isEmpty())
            m_serial.ReadSerial();
        // Without a serial number the firmware generation cannot be chosen:
        // the unit is not programmed on a guess.
        const UnitFacts &facts = m_session.facts();
        if (facts.boardVersion().isEmpty()) {
            m_refusal = facts.serialNotSet ? QStringLiteral("The unit has no serial number yet; give it one before its firmware is loaded.")
                                           : Txt(332);
            m_session.prompt().Message(m_refusal);
            return LoadResult::Refused;
        }
        const QString refusal = CompatibilityMessage(m_serial.TxtPCB_VER(), m_display.Text(QStringLiteral("TxtFwSel")));
        if (!refusal.isEmpty()) {
            m_refusal = refusal;
            m_session.prompt().Message(refusal);
            return LoadResult::Refused;
        }
    }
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
    const CardUpdate::CopyOutcome firmware = m_card.CopyFirmwareToCard(m_catalogue.SendFilePath);
    if (firmware.result == CardUpdate::CopyResult::Missing)
        m_session.prompt().Message(Txt(204));
    // A boot loader copied beside firmware that did not reach the card
    // would leave the card with a new boot loader for old firmware.
    CardUpdate::CopyOutcome boot;
    if (firmware.passed()) {
        m_catalogue.SendFilePath = m_catalogue.PathOf(BootFileName(selected));
        boot = m_card.CopyBootLoaderToCard(m_catalogue.SendFilePath);
    }
    m_card.ReadCardValues();

    const bool passed = firmware.passed() && (boot.passed() || boot.result == CardUpdate::CopyResult::Missing);
    if (!passed)
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    return passed ? LoadResult::Passed : LoadResult::Failed;
}
