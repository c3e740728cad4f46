#include "firmware/CardUpdate.h"

#include "device/AuditLog.h"
#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "firmware/CardProtocol.h"
#include "firmware/UpdateDisplay.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

CardUpdate::CardUpdate(UnitSession &session, UpdateDisplay &display)
    : m_session(session)
    , m_display(display)
{
}

CardUpdate::CopyResult CardUpdate::CopyFirmwareToCard(const QString &path)
{
    return Copy(path, true);
}

CardUpdate::CopyResult CardUpdate::CopyBootLoaderToCard(const QString &path)
{
    return Copy(path, false);
}

CardUpdate::CopyResult CardUpdate::Copy(const QString &path, bool firmware)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return CopyResult::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        m_session.prompt().Message(QStringLiteral("%1: %2").arg(path, file.errorString()));
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        return CopyResult::Failed;
    }
    // The unit's copy buffer holds 64000 bytes; a longer file would be cut
    // on the card without anyone noticing.
    if (file.size() > CardProtocol::MaxFileLength) {
        m_session.prompt().Message(QStringLiteral("%1 is %2 bytes long; the unit's card copy takes at most %3 bytes. Nothing was sent.")
                                    .arg(QFileInfo(path).fileName())
                                    .arg(file.size())
                                    .arg(CardProtocol::MaxFileLength));
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
        return CopyResult::TooLong;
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
    auto record = [&](const QString &outcome) {
        if (m_session.Audit)
            m_session.Audit->Record(QString::fromLatin1(firmware ? AuditLog::FirmwareToCard : AuditLog::BootLoaderToCard),
                                    fileName, sha, QStringLiteral("%1 bytes; %2").arg(length).arg(outcome));
    };
    const CommandResult started = m_session.Command(start);
    if (!Answered(started, 0)) {
        record(AuditLog::Confirmation(started));
        return CopyResult::Failed;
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
            return CopyResult::Failed;
        }
    }

    const QString verdict = m_session.Command(QStringLiteral("C:532")).Shown();
    record(CardProtocol::CopyPassed(verdict)
               ? QStringLiteral("confirmed by the unit (\"%1\")").arg(ReplyText::Printable(verdict))
               : QStringLiteral("not confirmed: the unit answered \"%1\"").arg(ReplyText::Printable(verdict)));
    if (CardProtocol::CopyPassed(verdict)) {
        m_display.SetProgState(UpdateDisplay::ProgrammingPassed(), UpdateDisplay::PassedColour());
        return CopyResult::Passed;
    }
    m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    return CopyResult::Failed;
}

bool CardUpdate::Answered(const CommandResult &reply, int offset)
{
    if (reply.answered())
        return true;
    m_session.prompt().Message(QStringLiteral("The unit stopped answering during the card copy (at byte %1). "
                                           "The card does not hold the file; copy it again.")
                                .arg(offset));
    m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    return false;
}

void CardUpdate::ProgramUnitFromCard()
{
    m_display.SetText(QStringLiteral("txtVERQV3"), QString());
    m_display.SetProgState(UpdateDisplay::WaitForReboot(), UpdateDisplay::BusyColour());
    const CommandResult result = m_session.Command(QStringLiteral("C:58"));
    // The unit restarts to program itself: its taking the command is all
    // it says; the version read after its return shows the result.
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::ProgrammedFromCard), QString(), QString(),
                                AuditLog::Confirmation(result));
}

void CardUpdate::ReadCardValues()
{
    const CardProtocol::CardValues card = CardProtocol::ParseCardValues(m_session.Command(QStringLiteral("C:46")).Shown());
    m_display.SetText(QStringLiteral("txtCSUMQV3BOOTSD"), card.bootSum);
    m_display.SetText(QStringLiteral("txtCSUMQV3FWSD"), card.firmwareSum);
    m_display.SetText(QStringLiteral("txtVERQV3SD"), card.version);
}
