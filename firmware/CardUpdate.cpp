#include "firmware/CardUpdate.h"

#include "device/AuditLog.h"
#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "firmware/CardProtocol.h"
#include "firmware/FirmwareFileCheck.h"
#include "firmware/UpdateDisplay.h"
#include "resources/StringTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <memory>

CardUpdate::CardUpdate(UnitSession &session, UpdateDisplay &display)
    : m_session(session)
    , m_display(display)
{
}

CardUpdate::CopyOutcome CardUpdate::CopyFirmwareToCard(const QString &path)
{
    return Copy(path, true);
}

CardUpdate::CopyOutcome CardUpdate::CopyBootLoaderToCard(const QString &path)
{
    return Copy(path, false);
}

CardUpdate::CopyOutcome CardUpdate::Copy(const QString &path, bool firmware)
{
    auto outcome = std::make_shared<CopyOutcome>();
    outcome->file = path;
    UnitSession::Operation op;
    op.name = firmware ? QStringLiteral("CopyFirmwareToCard") : QStringLiteral("CopyBootLoaderToCard");
    op.what = Txt(427);
    // A card half written would leave the unit with a broken file.
    op.survivesClose = true;
    op.run = [this, outcome, path, firmware] { *outcome = CopyFile(path, firmware); };
    m_session.Submit(std::move(op));
    return *outcome;
}

CardUpdate::CopyOutcome CardUpdate::CopyFile(const QString &path, bool firmware)
{
    CopyOutcome outcome;
    outcome.file = path;
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return outcome;
    outcome.result = CopyResult::Failed;
    if (!file.open(QIODevice::ReadOnly)) {
        m_session.prompt().Message(QStringLiteral("%1: %2").arg(path, file.errorString()));
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        return outcome;
    }
    // The unit's copy buffer holds 64000 bytes; a longer file would be cut
    // on the card without anyone noticing. An empty or tiny file would
    // leave the card without firmware while the unit reports the copy as
    // passed; a firmware file in the boot slot (or the reverse) would be
    // programmed where it cannot run.
    using namespace FirmwareFileCheck;
    const QString problem = Problem(path, firmware ? Kind::Firmware : Kind::BootLoader, Road::Card);
    if (!problem.isEmpty()) {
        m_session.prompt().Message(problem);
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        const qint64 size = file.size();
        const bool ofItsKind = firmware != IsBootLoaderName(QFileInfo(path).fileName());
        outcome.result = !ofItsKind ? CopyResult::Refused
            : size == 0 ? CopyResult::Empty
            : size < MinLength     ? CopyResult::TooShort
            : size > MaxLength(Road::Card) ? CopyResult::TooLong
                                   : CopyResult::Refused;
        return outcome;
    }
    const QByteArray bytes = file.readAll();
    const int length = bytes.size();
    const quint16 checksum = CardProtocol::FileChecksum(bytes);

    // The version comes from the file's own name, never from the folders above it.
    const QString start = firmware
        ? CardProtocol::FirmwareStartCommand(length, checksum, CardProtocol::VersionText(QFileInfo(path).fileName()))
        : CardProtocol::BootLoaderStartCommand(length, checksum);
    // From here on the card may change: every end is logged.
    const QString fileName = QFileInfo(path).fileName();
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    auto record = [&](const QString &what) {
        if (m_session.Audit)
            m_session.Audit->Record(QString::fromLatin1(firmware ? AuditLog::FirmwareToCard : AuditLog::BootLoaderToCard),
                                    fileName, sha, QStringLiteral("%1 bytes; %2").arg(length).arg(what));
    };
    const CommandResult started = m_session.Command(start);
    if (!Answered(started, 0)) {
        record(AuditLog::Confirmation(started));
        return outcome;
    }

    m_display.SetProgressValue(0);
    m_display.SetProgressMax(length);
    // Refused blocks do not stop the copy: the unit's verdict on "C:532"
    // decides. A unit that no longer answers at all ends it.
    for (int offset = 0; offset < length; offset += CardProtocol::BlockSize) {
        m_display.SetProgressValue(offset);
        const CommandResult block = m_session.Command(CardProtocol::DataBlock(bytes, offset));
        if (!Answered(block, offset)) {
            record(QStringLiteral("stopped at byte %1, %2").arg(offset).arg(AuditLog::Confirmation(block)));
            return outcome;
        }
    }

    outcome.verdict = m_session.Command(QStringLiteral("C:532"));
    const bool passed = outcome.verdict.ok() && CardProtocol::CopyPassed(outcome.verdict.text);
    const QString verdict = ReplyText::Printable(outcome.verdict.Shown());
    record(passed ? QStringLiteral("confirmed by the unit (\"%1\")").arg(verdict)
                  : QStringLiteral("not confirmed: the unit answered \"%1\"").arg(verdict));
    if (passed) {
        // The whole file is on the card: the bar ends full.
        m_display.SetProgressValue(length);
        m_display.SetProgState(UpdateDisplay::ProgrammingPassed(), UpdateDisplay::PassedColour());
        outcome.result = CopyResult::Passed;
        return outcome;
    }
    m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    return outcome;
}

bool CardUpdate::Answered(const CommandResult &reply, int offset)
{
    if (reply.answered())
        return true;
    // A copy cut off by the workstation is not the unit's fault.
    const QString why = reply.status == CommandResult::Status::Cancelled
        ? Txt(828)
        : Txt(833);
    m_session.prompt().Message(why.arg(offset));
    m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    return false;
}

CardUpdate::ProgramResult CardUpdate::ProgramUnitFromCard()
{
    m_programProblem.clear();
    // Shared with the operation, which may wait its turn and run after
    // this has returned.
    auto shared = std::make_shared<ProgramResult>(ProgramResult::Declined);
    UnitSession::Operation op;
    op.name = QStringLiteral("ProgramUnitFromCard");
    op.what = Txt(426);
    op.survivesClose = true;
    op.run = [this, shared] {
        ProgramResult &result = *shared;
        if (!m_session.prompt().YesNo(Txt(330)))
            return;
        m_display.SetText(QStringLiteral("txtVERQV3"), QString());
        m_display.SetProgState(UpdateDisplay::WaitForReboot(), UpdateDisplay::BusyColour());
        const CommandResult reply = m_session.Command(QStringLiteral("C:58"));
        // The unit restarts to program itself: its taking the command is all
        // it says; the version read after its return shows the result.
        if (m_session.Audit)
            m_session.Audit->Record(QString::fromLatin1(AuditLog::ProgrammedFromCard), QString(), QString(),
                                    AuditLog::Confirmation(reply));
        if (reply.ok()) {
            result = ProgramResult::Started;
            return;
        }
        result = reply.status == CommandResult::Status::Refused ? ProgramResult::Refused : ProgramResult::NoAnswer;
        switch (reply.status) {
        case CommandResult::Status::Refused:
            m_programProblem = Txt(829)
                                   .arg(ReplyText::Printable(reply.Shown()));
            break;
        case CommandResult::Status::NoUnit:
        case CommandResult::Status::UnitLeft:
            m_programProblem = Txt(830);
            break;
        default:
            m_programProblem = Txt(831)
                                   .arg(QString::fromLatin1(CommandResult::StatusName(reply.status)));
            break;
        }
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        m_session.prompt().Message(Txt(331).arg(m_programProblem));
    };
    m_session.Submit(std::move(op));
    return *shared;
}

void CardUpdate::ReadCardValues()
{
    UnitSession::Operation op = UnitSession::Operation::For(nullptr, QStringLiteral("ReadCardValues"), Txt(422), [this] {
        const CardProtocol::CardValues card
            = CardProtocol::ParseCardValues(m_session.Command(QStringLiteral("C:46")).Shown());
        m_display.SetText(QStringLiteral("txtCSUMQV3BOOTSD"), card.bootSum);
        m_display.SetText(QStringLiteral("txtCSUMQV3FWSD"), card.firmwareSum);
        m_display.SetText(QStringLiteral("txtVERQV3SD"), card.version);
    });
    op.mergeKey = op.name;
    m_session.Submit(std::move(op));
}
