#include "firmware/FirmwareUpdate.h"

#include <memory>

#include "device/AuditLog.h"
#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "firmware/FirmwareFileCheck.h"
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

template <class Result>
Result FirmwareUpdate::Submit(const QString &name, const QString &what, Result refused, std::function<Result()> body)
{
    // One run at a time; the flag stands from the run's start to its end,
    // also when the run waited its turn behind other work.
    if (m_running)
        return refused;
    auto result = std::make_shared<Result>(refused);
    UnitSession::Operation op = UnitSession::Operation::For(this, name, what, [this, result, body = std::move(body)] {
        if (m_running)
            return;
        RunningScope running(m_running);
        Q_EMIT RunningChanged(true);
        *result = body();
        Q_EMIT RunningChanged(false);
    });
    op.mergeKey = QStringLiteral("FirmwareRun");
    // Programming must never be cut off by closing the window.
    op.survivesClose = true;
    m_session.Submit(std::move(op));
    return *result;
}

CardUpdate::ProgramResult FirmwareUpdate::ProgramFromCard()
{
    return Submit<CardUpdate::ProgramResult>(QStringLiteral("ProgramFromCard"), Txt(426),
                                             CardUpdate::ProgramResult::Declined, [this] {
                                                 // A ZK4500s has no card to program itself from.
                                                 if (m_session.mode() == UnitMode::Zk4500s
                                                     || m_session.mode() == UnitMode::Zk4500sBoot) {
                                                     m_refusal = Txt(679).arg(QStringLiteral("ZK4500s"));
                                                     m_session.prompt().Message(m_refusal);
                                                     return CardUpdate::ProgramResult::NotQv3;
                                                 }
                                                 return m_card.ProgramUnitFromCard();
                                             });
}

QString FirmwareUpdate::CardCopyRefusal() const
{
    // The unit's state is the first reason: a file's size says nothing to
    // a unit that is not there or has no card.
    const UnitMode mode = m_session.mode();
    if (!m_session.connected() || mode == UnitMode::None)
        return Txt(435);
    if (mode == UnitMode::Zk4500sBoot)
        return Txt(678);
    if (mode == UnitMode::Zk4500s)
        return Txt(436).arg(QStringLiteral("ZK4500s"));
    return QString();
}

CardUpdate::CopyResult FirmwareUpdate::CopyToCard(bool firmware)
{
    m_refusal = CardCopyRefusal();
    if (!m_refusal.isEmpty()) {
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        m_session.prompt().Message(m_refusal);
        return CardUpdate::CopyResult::Refused;
    }
    const QString path = m_catalogue.SendFilePath;
    return (firmware ? m_card.CopyFirmwareToCard(path) : m_card.CopyBootLoaderToCard(path)).result;
}

CardUpdate::CopyResult FirmwareUpdate::CopyLoader()
{
    // SendFilePath names the firmware after a selection in the list: the
    // copy refuses it, the boot slot takes only a boot loader.
    return Submit<CardUpdate::CopyResult>(QStringLiteral("CopyLoader"), Txt(427), CardUpdate::CopyResult::Failed,
                                          [this] { return CopyToCard(false); });
}

CardUpdate::CopyResult FirmwareUpdate::CopyFirmware()
{
    return Submit<CardUpdate::CopyResult>(QStringLiteral("CopyFirmware"), Txt(427), CardUpdate::CopyResult::Failed,
                                          [this] { return CopyToCard(true); });
}

bool FirmwareUpdate::FilesLoadable(const QString &selected, QString *why) const
{
    using namespace FirmwareFileCheck;
    const Road road = m_session.mode() == UnitMode::Zk4500s ? Road::Flash : Road::Card;
    // Every file of the update is checked before the first command: a
    // boot loader found too long after the firmware reached the card would
    // leave the card with new firmware beside an old boot loader.
    *why = Problem(m_catalogue.PathOf(selected), Kind::Firmware, road);
    if (!why->isEmpty())
        return false;
    // A QV3's boot loader goes with its firmware when it is there.
    if (road == Road::Card) {
        const QString boot = m_catalogue.PathOf(BootFileName(selected));
        if (QFileInfo(boot).isFile())
            *why = Problem(boot, Kind::BootLoader, road);
    }
    return why->isEmpty();
}

FirmwareUpdate::LoadResult FirmwareUpdate::LoadSelected()
{
    if (m_flash.Busy())
        return LoadResult::Refused;
    return Submit<LoadResult>(QStringLiteral("LoadSelected"), Txt(428), LoadResult::Refused, [this] {
        m_refusal.clear();
        const QString selected = m_display.SelectedEntry();
        const LoadResult result = Load();
        if (!m_installing)
            Q_EMIT Loaded(result, selected);
        return result;
    });
}

FirmwareUpdate::LoadResult FirmwareUpdate::Load()
{
    const QString selected = m_display.SelectedEntry();
    // Nothing can be loaded into no unit, or into a ZK4500s that still
    // waits for its boot code.
    const UnitMode mode = m_session.mode();
    if (!m_session.connected() || mode == UnitMode::None || mode == UnitMode::Zk4500sBoot) {
        m_refusal = Txt(mode == UnitMode::Zk4500sBoot && m_session.connected() ? 678 : 677);
        m_session.prompt().Message(m_refusal);
        return LoadResult::Refused;
    }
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
            m_refusal = facts.serialNotSet ? Txt(832)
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

QString FirmwareUpdate::CheckSelected(const QString &serialNumber) const
{
    const QString selected = m_display.SelectedEntry();
    if (selected.isEmpty())
        return Txt(681);
    const UnitMode mode = m_session.mode();
    if (!m_session.connected() || mode == UnitMode::None || mode == UnitMode::Zk4500sBoot)
        return Txt(mode == UnitMode::Zk4500sBoot && m_session.connected() ? 678 : 677);
    QString why;
    if (!FilesLoadable(selected, &why))
        return why;
    const QString refusal = CompatibilityMessage(serialNumber.left(2), FirmwareVersionText(selected));
    if (!refusal.isEmpty())
        return Txt(684).arg(selected, serialNumber, refusal);
    return QString();
}

FirmwareUpdate::LoadResult FirmwareUpdate::LoadAndInstall(QString *detail)
{
    const QString selected = m_display.SelectedEntry();
    *detail = selected;
    m_installing = true;
    const LoadResult loaded = LoadSelected();
    m_installing = false;
    if (loaded != LoadResult::Passed)
        return loaded;
    // A QV3 only holds the files on its card so far.
    LoadResult result = LoadResult::Failed;
    m_session.Run(QStringLiteral("InstallFromCard"), [this, &selected, &result, detail] {
        result = InstallFromCard(selected, detail) ? LoadResult::Complete : LoadResult::Failed;
    });
    return result;
}

bool FirmwareUpdate::InstallFromCard(const QString &selected, QString *detail)
{
    const QString serial = m_session.facts().serialText();
    const QString wanted = FirmwareVersionText(selected);
    m_display.SetText(QStringLiteral("txtVERQV3"), QString());
    m_display.SetProgState(UpdateDisplay::WaitForReboot(), UpdateDisplay::BusyColour());
    const CommandResult reply = m_session.Command(QStringLiteral("C:58"));
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::ProgrammedFromCard), selected, QString(),
                                AuditLog::Confirmation(reply));
    auto fail = [this](const QString &why, QString *out) {
        *out = why;
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        return false;
    };
    if (!reply.ok())
        return fail(Txt(687).arg(selected, ReplyText::Printable(reply.Shown())), detail);
    if (!m_session.AwaitReturn(UnitMode::Qv3, ReturnTimeoutMs))
        return fail(Txt(685).arg(selected).arg(ReturnTimeoutMs / 1000), detail);
    // The unit that returned must be the one that left, running what was chosen.
    const CommandResult again = m_session.Command(QStringLiteral("C:22"));
    if (!serial.isEmpty() && (!again.ok() || again.text.left(8) != serial.left(8)))
        return fail(Txt(688).arg(ReplyText::Printable(again.Shown()), serial), detail);
    const CommandResult version = m_session.Command(QStringLiteral("C:21"));
    m_display.SetText(QStringLiteral("txtVERQV3"), version.ok() ? version.text : QString());
    if (!version.ok() || version.text != wanted)
        return fail(Txt(686).arg(selected, ReplyText::Printable(version.Shown()), wanted), detail);
    m_display.SetProgState(UpdateDisplay::ProgrammingPassed(), UpdateDisplay::PassedColour());
    *detail = QStringLiteral("%1, running %2").arg(selected, wanted);
    return true;
}
