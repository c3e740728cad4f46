#include "firmware/FlashDownload.h"

#include "device/DeviceLink.h"
#include "device/EventWait.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "firmware/FlashProtocol.h"
#include "firmware/UnitSerial.h"
#include "firmware/UpdateDisplay.h"
#include "resources/StringTable.h"

#include <QFile>

FlashDownload::FlashDownload(DeviceLink &link, UpdateDisplay &display, UnitSerial &serial, QObject *parent)
    : QObject(parent)
    , m_link(link)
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

bool FlashDownload::DownLoadFirmware()
{
    if (Busy())
        return false;
    m_message.clear();
    m_unitGone = false;
    const auto removal = connect(&m_link, &DeviceLink::UnitRemoved, this, [this] {
        m_unitGone = true;
        EventWait::Wake();
    });
    m_link.USBState(3);

    const bool ok = Run();

    // Clean-up, whatever step the run ended in.
    disconnect(removal);
    if (m_link.FileOutActive)
        m_link.StopFileWriting();
    m_link.USBState(m_unitGone ? 2 : 1);
    if (ok)
        m_display.SetProgState(UpdateDisplay::ProgrammingComplete(), UpdateDisplay::CompleteColour());
    else
        m_display.SetProgState(UpdateDisplay::ProgrammingFailed(), UpdateDisplay::FailedColour());
    SetStep(Step::Done);
    SetStep(Step::Idle);
    if (!m_message.isEmpty())
        m_link.prompt().Message(m_message);
    return ok;
}

bool FlashDownload::Run()
{
    SetStep(Step::ReadInfo);
    if (m_serial.TxtSerNO().isEmpty() || m_serial.TxtSerNO() == QLatin1String("No USB"))
        m_serial.ReadUnitInfo();
    if (!LoadFile())
        return false;

    SetStep(Step::Announce);
    const QString started = m_link.DownLoadCommand(FlashStartCommand(m_link.FileTxLength, m_sums.WordSum));
    if (ReplyText::Failed(started))
        return Fail(Txt(208));

    if (!Transfer())
        return false;

    // The unit answers "0000" when it holds the whole file with the
    // announced checksum, and only then starts programming.
    SetStep(Step::Confirm);
    if (m_link.DownLoadCommand(QStringLiteral("C:56")) != QLatin1String("0000"))
        return false;

    return AwaitReports() && ReadBack();
}

bool FlashDownload::LoadFile()
{
    SetStep(Step::LoadFile);
    QFile file(m_link.SendFilePath);
    if (m_link.SendFilePath.isEmpty() || !file.exists())
        return Fail(Txt(204));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(m_link.SendFilePath, file.errorString()));
    m_link.FileTxBuffer = file.readAll();
    m_link.FileTxLength = m_link.FileTxBuffer.size();
    m_sums = ComputeFirmwareSums(m_link.FileTxBuffer);
    m_display.SetText(QStringLiteral("txtUnitCsum"), HexTail(m_sums.WordSum));
    return true;
}

bool FlashDownload::Transfer()
{
    SetStep(Step::Transfer);
    m_link.SendFile();
    // The stream ends at the first good write result, or on an error the
    // link has already reported.
    if (!EventWait::Until([this] { return !m_link.FileOutActive || m_unitGone; }, TransferTimeoutMs))
        return Fail(Txt(208) + QStringLiteral("Count out1"));
    return true;
}

bool FlashDownload::AwaitReports()
{
    const auto reported = [this] { return m_link.ReplyReceived || m_unitGone; };
    SetStep(Step::AwaitReport);
    m_link.ReplyReceived = false;
    if (!EventWait::Until(reported, FirstReportTimeoutMs))
        return Fail(Txt(208) + QStringLiteral("Count out2 "));

    SetStep(Step::Progress);
    m_display.SetProgressValue(0);
    int last = 0;
    for (;;) {
        if (!EventWait::Until(reported, ProgressTimeoutMs))
            return Fail(QStringLiteral("The unit sent no progress report for %1 seconds; programming did not finish.")
                            .arg(ProgressTimeoutMs / 1000.0));
        if (m_unitGone)
            return Fail(QStringLiteral("The unit was disconnected while it was being programmed."));
        // Each report replaces the last in RxBuffer; take it before the next.
        m_link.ReplyReceived = false;
        const FlashProgress progress = ParseFlashProgress(m_link.RxBuffer);
        if (!progress.valid)
            continue;
        if (progress.finished)
            return true;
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
    const QString reply = m_link.DownLoadCommand(QStringLiteral("C:50"));
    const QString u3 = reply.right(4);
    const QString u4 = reply.mid(4, 4);
    m_display.SetText(QStringLiteral("txtUnitCsum3"), u3);
    m_display.SetText(QStringLiteral("txtUnitCsum4"), u4);
    return FlashVerdict(m_serial.TxtSerNO(), u3, u4, m_sums);
}
