#include "firmware/FlashDownload.h"

#include <memory>

#include "device/UnitSession.h"
#include "device/EventWait.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "firmware/FirmwareFileCheck.h"
#include "firmware/FlashProtocol.h"
#include "firmware/UnitSerial.h"
#include "firmware/UpdateDisplay.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QFileInfo>

FlashDownload::FlashDownload(UnitSession &session, UpdateDisplay &display, UnitSerial &serial, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_display(display)
    , m_serial(serial)
{
}

void FlashDownload::SetStep(Step step)
{
    m_step = step;
    Q_EMIT StepChanged(step);
}

bool FlashDownload::Fail(const QString &message)
{
    m_message = message;
    return false;
}

bool FlashDownload::DownLoadFirmware(const QString &path)
{
    if (Busy())
        return false;
    auto ok = std::make_shared<bool>(false);
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("DownLoadFirmware"), Txt(428),
                                                            [this, path, ok] { *ok = RunWhole(path); });
    op.survivesClose = true;
    m_session.Submit(std::move(op));
    return *ok;
}

bool FlashDownload::RunWhole(const QString &path)
{
    if (Busy())
        return false;
    m_message.clear();
    m_unitGone = false;
    m_path = path;
    const auto removal = connect(&m_session, &UnitSession::UnitRemoved, this, [this] {
        m_unitGone = true;
        EventWait::Wake();
    });
    m_session.USBState(ConnectionState::Busy);

    const bool ok = Run();

    // Clean-up, whatever step the run ended in.
    disconnect(removal);
    m_session.USBState(m_unitGone ? ConnectionState::NotConnected : ConnectionState::Connected);
    if (ok)
        m_display.SetProgState(UpdateDisplay::ProgrammingComplete(), UpdateDisplay::CompleteColour());
    else
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    SetStep(Step::Done);
    SetStep(Step::Idle);
    if (!m_message.isEmpty())
        m_session.prompt().Message(m_message);
    return ok;
}

bool FlashDownload::Run()
{
    // The file first: a missing or empty one is refused before any command.
    if (!LoadFile())
        return false;
    SetStep(Step::ReadInfo);
    if (m_serial.TxtSerNO().isEmpty() || m_serial.TxtSerNO() == QLatin1String("No USB"))
        m_serial.ReadUnitInfo();

    SetStep(Step::Announce);
    const CommandResult started = m_session.Command(FlashStartCommand(m_image.size(), m_sums.WordSum));
    // Text 208 is what the operator knows; the step and the unit's answer
    // tell the service desk what went wrong.
    if (!started.ok())
        return Fail(Txt(208) + Txt(690).arg(Txt(693), ReplyText::Printable(started.Shown()), QStringLiteral("OK")));

    if (!Transfer())
        return false;

    // The unit answers "0000" when it holds the whole file with the
    // announced checksum, and only then starts programming.
    SetStep(Step::Confirm);
    const CommandResult confirmed = m_session.Command(QStringLiteral("C:56"));
    // Something that is no answer to "C:56" says nothing of whether the
    // unit took the file: the operator must not take it for a refusal.
    if (confirmed.status == CommandResult::Status::Nonsense)
        return Fail(Txt(451).arg(ReplyText::Printable(confirmed.text)));
    if (!confirmed.ok() || confirmed.text != QLatin1String("0000"))
        return Fail(Txt(690).arg(Txt(691), ReplyText::Printable(confirmed.Shown()), QStringLiteral("0000")));

    return AwaitReports() && ReadBack();
}

bool FlashDownload::LoadFile()
{
    SetStep(Step::LoadFile);
    QFile file(m_path);
    if (m_path.isEmpty() || !file.exists())
        return Fail(Txt(204));
    // Flashing nothing, a fragment or more than the flash holds would leave
    // the unit without whole firmware.
    const QString problem = FirmwareFileCheck::Problem(m_path, FirmwareFileCheck::Kind::Firmware,
                                                       FirmwareFileCheck::Road::Flash);
    if (!problem.isEmpty())
        return Fail(problem);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(m_path, file.errorString()));
    m_image = file.readAll();
    if (m_image.isEmpty())
        return Fail(Txt(670).arg(QFileInfo(m_path).fileName()));
    m_sums = ComputeFirmwareSums(m_image);
    m_display.SetText(QStringLiteral("txtUnitCsum"), HexTail(m_sums.WordSum));
    return true;
}

bool FlashDownload::Transfer()
{
    SetStep(Step::Transfer);
    // The stream ends at the first good write result, or on an error the
    // link has already reported.
    if (!m_session.SendFile(m_image, TransferTimeoutMs) && !m_unitGone)
        return Fail(Txt(208) + Txt(972) + QLatin1Char(' ')
                    + Txt(433).arg(m_image.size()).arg(TransferTimeoutMs / 1000.0));
    return true;
}

bool FlashDownload::AwaitReports()
{
    SetStep(Step::AwaitReport);
    CommandResult report = m_session.AwaitReply(FirstReportTimeoutMs);
    if (report.status == CommandResult::Status::TimedOut)
        return Fail(Txt(208) + Txt(973) + QLatin1Char(' ') + Txt(434).arg(FirstReportTimeoutMs / 1000.0));

    SetStep(Step::Progress);
    m_display.SetProgressValue(0);
    int last = 0;
    for (bool first = true;; first = false) {
        if (!first)
            report = m_session.AwaitReply(ProgressTimeoutMs);
        if (report.status == CommandResult::Status::TimedOut)
            return Fail(Txt(968)
                            .arg(ProgressTimeoutMs / 1000.0));
        if (m_unitGone || !report.answered())
            return Fail(Txt(969));
        const FlashProgress progress = ParseFlashProgress(report.reply);
        if (!progress.valid)
            continue;
        if (progress.finished) {
            // Programming ended: the bar ends full, whatever scale the
            // unit's counts had.
            m_display.SetProgressValue(m_display.ProgressMax());
            return true;
        }
        if (progress.count != last) {
            last = progress.count;
            if (progress.showOnBar)
                m_display.SetProgressValue(progress.count);
        }
    }
}

bool FlashDownload::ReadBack()
{
    SetStep(Step::ReadBack);
    const QString reply = m_session.Command(QStringLiteral("C:50")).Shown();
    const QString u3 = reply.right(4);
    const QString u4 = reply.mid(4, 4);
    m_display.SetText(QStringLiteral("txtUnitCsum3"), u3);
    m_display.SetText(QStringLiteral("txtUnitCsum4"), u4);
    if (FlashVerdict(m_serial.TxtSerNO(), u3, u4, m_sums))
        return true;
    // Units numbered from 34000500 on report both blocks, older ones one sum.
    const bool twoBlocks = LeadingNumber(m_serial.TxtSerNO()) >= 34000500;
    const QString expected = twoBlocks ? HexTail(m_sums.HighSum) + QStringLiteral(" / ") + HexTail(m_sums.LowSum)
                                       : HexTail(m_sums.WordSum);
    const QString answered = twoBlocks ? u4 + QStringLiteral(" / ") + u3 : u3;
    return Fail(Txt(690).arg(Txt(692), ReplyText::Printable(answered), expected));
}
