/*
 * Drives one unit over six bulk pipes made by the backend. CreateInstances makes them and wires
 * their completion signals to the handlers here; an arrival opens the unit and probes which pipes
 * attach to set the mode, and a removal stops reads and closes everything. DownLoadCommand pads a
 * command into the 128-byte transmit buffer and keeps it queued on the out pipe until a write
 * result succeeds. It then waits through EventWait for the read handler to store the first buffer
 * as the reply; later buffers queue for AwaitReply. The file pipes and the download pipe follow
 * the same queue-until-full pattern, and the removal counter lets the waits notice a unit that
 * left.
 */
#include "device/DeviceLink.h"

#include "device/DebugLog.h"
#include "device/EventWait.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "device/UsbBackend.h"
#include "device/UsbDevice.h"
#include "device/UsbPipe.h"
#include "device/UsbStatus.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace UsbStatus;

DeviceLink::DeviceLink(UsbBackend &backend, Prompt &prompt, DebugLog &debug, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_prompt(prompt)
    , m_debug(debug)
{
    // The receive buffers are sized to the largest reads that StartReplyReading and
    // StartFileReading request, and the accumulation buffer to FileRxSize.
    m_txBuffer = QByteArray(128, '\0');
    m_rxBuffer = QByteArray(InBufSize + 1, '\0');
    m_fileRxBuffer = QByteArray(FileRxSize, '\0');
    // Started here so ReplyQuietMs has a value before any reply came; Settle measures quiet time
    // from this timer.
    m_sinceReply.start();
}

DeviceLink::~DeviceLink() = default;

bool DeviceLink::CreateInstances()
{
    // Each call replaces the previous instances; the old ones are destroyed and their connections
    // go with them, which SwitchUnit relies on after closing them.
    m_device = m_backend.CreateDevice();
    m_pipeDwnld = m_backend.CreatePipe();
    m_pipeIn = m_backend.CreatePipe();
    m_pipeOut = m_backend.CreatePipe();
    m_pipeFileIn = m_backend.CreatePipe();
    m_pipeFileOut = m_backend.CreatePipe();
    // One failed creation fails the whole setup, but the instances made before it stay assigned.
    if (!m_device || !m_pipeDwnld || !m_pipeIn || !m_pipeOut || !m_pipeFileIn || !m_pipeFileOut)
        return false;

    // The handlers check the active flags first, so completion signals that arrive after a stream
    // was stopped are ignored.
    connect(m_device.get(), &UsbDevice::PnPAddNotification, this, &DeviceLink::OnPnPAdd);
    connect(m_device.get(), &UsbDevice::PnPRemoveNotification, this, &DeviceLink::OnPnPRemove);
    connect(m_pipeIn.get(), &UsbPipe::ReadComplete, this, &DeviceLink::OnReplyReadComplete);
    connect(m_pipeOut.get(), &UsbPipe::WriteComplete, this, &DeviceLink::OnCommandWriteComplete);
    connect(m_pipeOut.get(), &UsbPipe::WriteStatusAvailable, this, &DeviceLink::OnCommandWriteStatus);
    connect(m_pipeFileOut.get(), &UsbPipe::WriteComplete, this, &DeviceLink::OnFileOutWriteComplete);
    connect(m_pipeFileOut.get(), &UsbPipe::WriteStatusAvailable, this, &DeviceLink::OnFileOutWriteStatus);
    connect(m_pipeFileIn.get(), &UsbPipe::ReadComplete, this, &DeviceLink::OnFileInReadComplete);
    connect(m_pipeDwnld.get(), &UsbPipe::WriteComplete, this, &DeviceLink::OnDownloadWriteComplete);

    // Failures here are only shown to the user; the method still returns true.
    ReportUsbStatus(m_device->PrepareNotify(QString::fromLatin1(InterfaceGuid)));
    ReportUsbStatus(m_device->EnableNotify(QString::fromLatin1(InterfaceGuid)));
    const QString why = m_device->diagnostic();
    if (!why.isEmpty())
        m_debug.append(why + QStringLiteral("\r\n"));
    // No stream counts as running until a unit has been opened and probed.
    m_outActive = false;
    m_inActive = false;
    return true;
}

QString DeviceLink::diagnostic() const
{
    // Empty without a device instance, so this can be asked before CreateInstances succeeded.
    return m_device ? m_device->diagnostic() : QString();
}

// ---------------------------------------------------------------- connection

QString DeviceLink::CaptionFor(UnitMode mode)
{
    const QString v = QString::fromLatin1(ProgramVersion);
    // Each mode has its own caption with the program version filled in; None, and any value the
    // switch does not list, falls through to the generic caption.
    switch (mode) {
    case UnitMode::Zk4500s: return Txt(900).arg(v);
    case UnitMode::Qv3: return Txt(901).arg(v);
    case UnitMode::Zk4500sBoot: return Txt(902).arg(v);
    case UnitMode::Qv3Boot: return Txt(903).arg(v);
    case UnitMode::None: break;
    }
    return Txt(904).arg(v);
}

QString DeviceLink::RemovedCaption()
{
    return Txt(905).arg(QString::fromLatin1(ProgramVersion));
}

void DeviceLink::SetCaption(const QString &caption)
{
    // Stored before the signal, so a slot that reads caption() sees the new text.
    m_caption = caption;
    Q_EMIT CaptionChanged(caption);
}

bool DeviceLink::USBState(ConnectionState state)
{
    // Ask only reads the flag: it changes no text or color and emits nothing. Each of the other
    // three states sets all four display fields and then notifies once.
    switch (state) {
    case ConnectionState::Connected:
        m_info1Caption = Txt(150);
        m_usbText = Txt(183);
        m_usbColor = QColor(0x00, 0xFF, 0x00);
        m_usbConnected = true;
        break;
    case ConnectionState::NotConnected:
        m_info1Caption = Txt(149);
        m_usbText = Txt(181);
        m_usbColor = QColor(0xFF, 0x00, 0x00);
        m_usbConnected = false;
        break;
    case ConnectionState::Busy:
        m_info1Caption = Txt(894);
        m_usbText = Txt(182);
        m_usbColor = QColor(0xFF, 0x80, 0x80);
        m_usbConnected = false;
        break;
    case ConnectionState::Ask:
        return m_usbConnected;
    }
    Q_EMIT ConnectionDisplayChanged();
    return m_usbConnected;
}

void DeviceLink::OpenDevices()
{
    // Before CreateInstances succeeded there is nothing to open.
    if (!m_device)
        return;
    // Whatever the count finds, unit 0 is the one opened.
    m_device->CountUnits(QString::fromLatin1(InterfaceGuid));
    m_devStatus = m_device->OpenUnit(0);
    // openStatus keeps this result, while m_devStatus is reused for the later steps below.
    m_openStatus = m_devStatus;
    // A failed open marks the link not connected and skips opening the pipes, so OpenEndpoints
    // then probes nothing and the mode stays None.
    if (m_devStatus != Success) {
        USBState(ConnectionState::NotConnected);
        return;
    }
    // Pipe open failures are only reported; the link is still marked connected below.
    for (UsbPipe *pipe : {m_pipeDwnld.get(), m_pipeIn.get(), m_pipeOut.get(), m_pipeFileIn.get(), m_pipeFileOut.get()})
        ReportUsbStatus(pipe->OpenUnit(0));
    USBState(ConnectionState::Connected);
    m_devStatus = m_device->DeclareInterface(0, 0, 64000);
    ReportUsbStatus(m_devStatus);
    m_devStatus = m_device->ApplyConfiguration(0);
    ReportUsbStatus(m_devStatus);
}

void DeviceLink::OpenEndpoints()
{
    // Reset first, so a unit on which nothing attaches ends as None with the generic caption.
    m_pipeSetup = PipeSetup::NotProbed;
    m_unitMode = UnitMode::None;
    // Probe order matters. A unit that takes the download pipe is a boot loader and gets no
    // command pipes at all. Otherwise the out pipe's attach decides between the two command
    // layouts, and in the second layout the reply pipe's attach tells normal mode from boot mode.
    if (USBState(ConnectionState::Ask) && m_device) {
        if (m_pipeDwnld->AttachPipe(0x06) == Success) {
            m_unitMode = UnitMode::Zk4500sBoot;
            m_pipeSetup = PipeSetup::BootPipe;
            SetCaption(CaptionFor(m_unitMode));
            // Returns right after asking for the boot file, since the caption was already set
            // above.
            DownLoadCode();
            return;
        }
        m_pipeSetup = PipeSetup::CommandPipes;
        if (m_pipeOut->AttachPipe(0x02) == Success) {
            m_unitMode = UnitMode::Zk4500s;
            ReportUsbStatus(m_pipeIn->AttachPipe(0x82));
            ReportUsbStatus(m_pipeFileOut->AttachPipe(0x04));
            ReportUsbStatus(m_pipeFileIn->AttachPipe(0x84));
            // Only this mode gets the file pipes and a running file reader.
            StartReplyReading();
            StartFileReading();
        } else if (m_pipeOut->AttachPipe(0x01) == Success) {
            if (m_pipeIn->AttachPipe(0x82) == Success) {
                m_unitMode = UnitMode::Qv3;
                StartReplyReading();
            } else if (m_pipeIn->AttachPipe(0x81) == Success) {
                m_unitMode = UnitMode::Qv3Boot;
                StartReplyReading();
            }
        }
    }
    SetCaption(CaptionFor(m_unitMode));
}

QString DeviceLink::place() const
{
    return m_device ? m_device->place() : QString();
}

void DeviceLink::ReleaseUnit()
{
    // Runs the full removal path, counters and signals included, so any wait in progress ends as
    // if the unit had left.
    if (m_device)
        OnPnPRemove();
}

void DeviceLink::SwitchUnit(const QString &place)
{
    ReleaseUnit();
    m_backend.SelectUnit(place);
    // Instances reach the unit that was selected when they were made.
    CreateInstances();
    // Opens and probes whichever unit the new instances reach.
    OnPnPAdd();
}

void DeviceLink::OnPnPAdd()
{
    ++m_arrivals;
    Q_EMIT UnitArriving();
    OpenDevices();
    OpenEndpoints();
    Q_EMIT UnitArrived();
    // Lets any EventWait re-check its condition against the new connection state.
    EventWait::Wake();
}

void DeviceLink::OnPnPRemove()
{
    // Incremented first: every wait that captured m_removals sees the change and ends, even one
    // woken by a signal emitted below.
    ++m_removals;
    // A boot loader that left no longer waits for its file, so listeners are told that the wait is
    // over.
    if (m_bootFileAwaited) {
        m_bootFileAwaited = false;
        Q_EMIT BootFileWaitEnded();
    }
    USBState(ConnectionState::NotConnected);
    Q_EMIT UnitRemoved();
    // Clearing m_inActive before ReadStop makes the reply handler ignore any completion that is
    // still delivered.
    m_inActive = false;
    m_pipeIn->ReadStop();
    m_pipeFileIn->ReadStop();
    m_device->CloseUnit();
    m_pipeDwnld->CloseUnit();
    m_pipeIn->CloseUnit();
    m_pipeOut->CloseUnit();
    m_device->ClearInterfaces();
    m_pipeFileIn->CloseUnit();
    m_pipeFileOut->CloseUnit();
    SetCaption(RemovedCaption());
    EventWait::Wake();
}

// ---------------------------------------------------------- command exchange

void DeviceLink::ReportUsbStatus(uint32_t status)
{
    // Success is silent; with no device instance the status text comes from UsbStatus directly.
    if (status != Success)
        m_prompt.Message(m_device ? m_device->StatusText(status) : UsbStatus::StatusText(status));
}

bool DeviceLink::QueueCommand()
{
    if (!m_pipeOut)
        return false;
    m_outStatus = m_pipeOut->ClearPipe();
    if (m_outStatus != Success)
        return false;
    // m_outActive is set only after the start succeeded, so the write handler ignores signals from
    // a failed start.
    m_outStatus = m_pipeOut->WriteStart(128, 1, 5, m_wantWriteStatus);
    if (m_outStatus != Success) {
        m_prompt.Message(m_device->StatusText(m_outStatus));
        return false;
    }
    m_outActive = true;
    // Fills the write queue with the same frame until it reports full. Full is the success case;
    // any other status is an error shown to the user.
    do {
        m_outStatus = m_pipeOut->WriteQueue(m_txBuffer, m_writeTag);
    } while (m_outStatus == Success);
    if (m_outStatus == WRITE_QUEUE_FULL)
        return true;
    m_prompt.Message(m_device->StatusText(m_outStatus));
    return false;
}

bool DeviceLink::Settle()
{
    // The reply to the command that timed out may still be on its way; it
    // must not be taken for the reply to the next one. Nothing goes out
    // until the reply pipe has been quiet for SettleMs, counted from the
    // time-out and from every late reply since (the read handler restarts
    // the count). Within a limit, so a unit that keeps talking cannot hold
    // the program; such a unit gets no command at all.
    QElapsedTimer total;
    total.start();
    // Leaves as soon as the unit is gone, since the condition is checked again after each pause.
    while (m_usbConnected) {
        const qint64 quiet = m_sinceReply.elapsed();
        if (quiet >= SettleMs) {
            m_settleNeeded = false;
            return true;
        }
        const qint64 left = SettleLimitMs - total.elapsed();
        if (left <= 0)
            return false;
        // Sleeps just long enough for the quiet time to be reached, capped by the limit. With
        // SettleMs 300, 120 ms quiet and 2000 ms left, it pauses 181 ms. A late reply during the
        // pause restarts m_sinceReply, and the loop goes round again.
        EventWait::Pause(static_cast<int>(qMin<qint64>(SettleMs - quiet, left)) + 1);
    }
    // The unit left: nothing of it can come any more.
    m_settleNeeded = false;
    return true;
}

CommandResult DeviceLink::DownLoadCommand(const QString &cmdStr, bool quiet, int replyTimeoutMs)
{
    CommandResult result;
    // toLatin1 gives one byte per character, so the 128 limit also counts characters.
    const QByteArray command = cmdStr.toLatin1();
    if (command.size() > 128) {
        // Nothing of it goes out: a cut command could be a different, valid one.
        m_prompt.Message(Txt(895)
                             .arg(command.size()));
        result = CommandResult::NotSent(CommandResult::Status::Cancelled);
        result.text = QStringLiteral("FAIL command longer than 128 characters");
    } else if (m_settleNeeded && !Settle()) {
        // The unit is still talking since a command went unanswered: its
        // next buffer could be anything but this command's reply.
        m_debug.append(QStringLiteral("%1 not sent: the unit has not gone quiet since a command went unanswered.\r\n")
                           .arg(cmdStr));
        result.status = CommandResult::Status::TimedOut;
        // The same zero-filled text as a timed-out reply: 16 zero characters when the last buffer
        // read was 20 bytes. m_settleNeeded stays set, so the next command settles again.
        result.text = QString(qMax(0, m_rxCount - 4), QChar(0));
    } else {
        // Pads the command to a whole frame: "ABC" becomes 3 command bytes followed by 125 spaces.
        m_txBuffer.fill(' ', 128);
        memcpy(m_txBuffer.data(), command.constData(), static_cast<size_t>(command.size()));
        // Reset so that stale flags from the previous exchange cannot end this wait early.
        m_outActive = false;
        m_replyReceived = false;
        m_commandReplied = false;
        m_commandReply.clear();
        // Whatever came before this command is no reply to it.
        m_replies.clear();
        m_quietRx = quiet;
        // Snapshot of the removal count; a change during the wait means the unit left.
        const quint64 removals = m_removals;
        // Set before the command goes out, so the read handler routes the first buffer after it to
        // m_commandReply rather than to m_replies.
        m_awaitingReply = true;
        if (QueueCommand()) {
            // A unit that leaves will not answer: stop waiting at once.
            QElapsedTimer out;
            out.start();
            // StopWaiting is optional; when it is unset, the wait ends only on a reply, a removal
            // or the time limit.
            const auto stopped = [this, &out] { return StopWaiting && StopWaiting(out.elapsed()); };
            EventWait::Until([this, removals, stopped] { return m_commandReplied || m_removals != removals || stopped(); },
                             replyTimeoutMs >= 0 ? replyTimeoutMs : CommandTimeoutMs);
            if (m_commandReplied) {
                // The first buffer after the command is its reply, even when
                // reports came right behind it in the same read.
                result = CommandResult::FromReply(cmdStr, m_commandReply, static_cast<int>(m_commandReply.size()));
            } else {
                // Removal wins over cancel, and cancel over time-out; stopped is asked once more
                // here, with the time elapsed since the command went out.
                result.status = m_removals != removals ? CommandResult::Status::UnitLeft
                    : stopped()                        ? CommandResult::Status::Cancelled
                                                       : CommandResult::Status::TimedOut;
                // What the unit's program has always made of an empty reply
                // buffer: as many zero characters as the last reply was long.
                result.text = result.status == CommandResult::Status::Cancelled ? Txt(702)
                                                                                : QString(qMax(0, m_rxCount - 4), QChar(0));
                // After a removal no settling is needed, since nothing more can come from that
                // unit.
                if (result.status != CommandResult::Status::UnitLeft) {
                    // Its reply may still come: the quiet time before the
                    // next command counts from now.
                    m_settleNeeded = true;
                    m_sinceReply.restart();
                }
            }
        } else {
            m_outActive = false;
            result = CommandResult::NotSent(CommandResult::Status::NoUnit);
        }
        // Cleared on every sending path, so buffers that arrive later go to m_replies.
        m_awaitingReply = false;
        m_quietRx = false;
    }
    // Applies after every call in this mode, including commands that were refused or not sent.
    if (m_unitMode == UnitMode::Qv3 && Qv3PauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(Qv3PauseMs));
    return result;
}

CommandResult DeviceLink::AwaitReply(int timeoutMs)
{
    // A report may have come already, while the caller was busy with the
    // one before it: it is taken first, never thrown away.
    const quint64 removals = m_removals;
    // Ends on the first queued buffer, on a removal, or at the time limit.
    EventWait::Until([this, removals] { return !m_replies.empty() || m_removals != removals; }, timeoutMs);
    if (m_replies.empty()) {
        CommandResult result;
        result.status = m_removals != removals ? CommandResult::Status::UnitLeft : CommandResult::Status::TimedOut;
        return result;
    }
    // Oldest first: each report is handed out once, in the order it came.
    const QByteArray reply = m_replies.front();
    m_replies.pop_front();
    m_replyReceived = false;
    // Parsed from the raw buffer, which is also returned unchanged in result.reply.
    CommandResult result = CommandResult::FromReply(reply, static_cast<int>(reply.size()));
    result.reply = reply;
    return result;
}

void DeviceLink::StartReplyReading()
{
    // m_inActive is set only once ReadStart succeeded, so after a failed start the handler ignores
    // events.
    m_inActive = false;
    m_inStatus = m_pipeIn->ClearPipe();
    if (m_inStatus == Success) {
        m_inStatus = m_pipeIn->ReadStart(InBufSize, 5, 5);
        if (m_inStatus == Success)
            m_inActive = true;
    }
    ReportUsbStatus(m_inStatus);
}

void DeviceLink::StopCommandWriting()
{
    m_outActive = false;
    m_pipeOut->WriteStop();
}

void DeviceLink::OnReplyReadComplete()
{
    // Completions after a stop or a failed start are ignored.
    if (!m_inActive)
        return;
    m_inStatus = Success;
    QString echo;
    // Drains every buffer that is ready in this event; READ_QUEUE_EMPTY is the normal end of the
    // loop.
    while (m_inStatus == Success) {
        int count = 0;
        m_inStatus = m_pipeIn->ReadTake(m_rxBuffer, count);
        if (m_inStatus != Success)
            break;
        m_rxCount = count;
        m_replyReceived = true;
        // Only the first buffer while a command waits is its reply. Every other buffer goes to the
        // queue, including ones behind the reply in the same event.
        if (m_awaitingReply && !m_commandReplied) {
            m_commandReplied = true;
            m_commandReply = QByteArray(m_rxBuffer.constData(), count);
        } else {
            // Bounded: a unit that talks on and on, with nobody asking,
            // cannot fill the memory.
            if (m_replies.size() >= 64)
                m_replies.pop_front();
            m_replies.emplace_back(m_rxBuffer.constData(), count);
        }
        // Every buffer, reply or report, restarts the quiet timer that Settle and ReplyQuietMs
        // read.
        m_sinceReply.restart();
        // Bytes that would run past the end of the accumulation buffer are dropped.
        const int room = qMax(0, FileRxSize - m_rxOffset);
        const int copy = qMin(count, room);
        // A negative offset set through setRxOffset copies nothing. The offset grows by each
        // count, so at 69990 a 20-byte buffer copies 11 bytes and the other 9 are dropped.
        if (copy > 0 && m_rxOffset >= 0)
            memcpy(m_fileRxBuffer.data() + m_rxOffset, m_rxBuffer.constData(), static_cast<size_t>(copy));
        // Every buffer of one event is echoed after the ones before it.
        echo += QString::fromLatin1(m_rxBuffer.constData(), count);
        // The line break counts too, so the window's text stays below the limit.
        if (echo.size() + 2 + m_debug.size() < DebugLog::Limit) {
            if (!m_quietRx)
                m_debug.append(echo + QStringLiteral("\r\n"));
        } else {
            // Text that would reach the limit empties the window instead, as DebugLog::append
            // does.
            m_debug.clear();
        }
        m_rxOffset += count;
    }
    // Any status other than an empty queue stops reading until StartReplyReading runs again.
    if (m_inStatus != Success && m_inStatus != READ_QUEUE_EMPTY) {
        m_inActive = false;
        m_pipeIn->ReadStop();
    } else if (m_rxOffset == 256) {
        m_replyReceived = true;
    }
    // Wakes the waits in DownLoadCommand and AwaitReply so they re-check their conditions.
    EventWait::Wake();
}

void DeviceLink::OnCommandWriteComplete()
{
    // Keeps the command frame queued as writes complete, until OnCommandWriteStatus sees a
    // successful result and stops the stream.
    if (!m_outActive)
        return;
    do {
        m_devStatus = m_pipeOut->WriteQueue(m_txBuffer, m_writeTag);
    } while (m_devStatus == Success);
    if (m_devStatus == WRITE_QUEUE_FULL)
        return;
    m_outActive = false;
    m_pipeOut->WriteStop();
    m_prompt.Message(m_device->StatusText(m_devStatus));
}

void DeviceLink::OnCommandWriteStatus()
{
    // The first successful write result stops the writing; a failed result is only reported and
    // writing goes on.
    m_devStatus = m_pipeOut->WriteResult(m_writeTag);
    if (m_devStatus == Success)
        StopCommandWriting();
    ReportUsbStatus(m_devStatus);
}

// ------------------------------------------------------------- bulk streams

bool DeviceLink::SendFile(const QByteArray &data, int timeoutMs)
{
    // Kept so the completion handler can queue the same data again.
    m_fileTxBuffer = data;
    m_fileTxLength = static_cast<int>(data.size());
    m_fileOutActive = false;
    if (!m_pipeFileOut)
        return false;
    m_fileOutStatus = m_pipeFileOut->ClearPipe();
    if (m_fileOutStatus != Success) {
        ReportUsbStatus(m_fileOutStatus);
        return false;
    }
    m_fileOutStatus = m_pipeFileOut->WriteStart(m_fileTxLength, 10, 5, m_wantWriteStatus);
    if (m_fileOutStatus != Success) {
        m_prompt.Message(m_device->StatusText(m_fileOutStatus));
        return false;
    }
    m_fileOutActive = true;
    do {
        m_fileOutStatus = m_pipeFileOut->WriteQueue(m_fileTxBuffer, m_writeTag);
    } while (m_fileOutStatus == Success);
    if (m_fileOutStatus != WRITE_QUEUE_FULL) {
        m_prompt.Message(m_device->StatusText(m_fileOutStatus));
        m_fileOutActive = false;
        return false;
    }
    // The stream ends at the first good write result, or on an error that
    // has been reported already.
    const quint64 removals = m_removals;
    EventWait::Until([this, removals] { return !m_fileOutActive || m_removals != removals; }, timeoutMs);
    // Still active means the time limit passed; stopping here makes later completions be ignored.
    if (m_fileOutActive) {
        StopFileWriting();
        return false;
    }
    // False also when the unit left during the wait, even if the last status was good.
    return m_removals == removals && m_fileOutStatus == Success;
}

void DeviceLink::StopFileWriting()
{
    // Clearing the flag is what ends SendFile's wait; the wake lets it see that at once.
    m_fileOutActive = false;
    if (m_pipeFileOut)
        m_pipeFileOut->WriteStop();
    EventWait::Wake();
}

void DeviceLink::OnFileOutWriteComplete()
{
    if (!m_fileOutActive)
        return;
    do {
        m_fileOutStatus = m_pipeFileOut->WriteQueue(m_fileTxBuffer, m_writeTag);
    } while (m_fileOutStatus == Success);
    if (m_fileOutStatus == WRITE_QUEUE_FULL)
        return;
    // A queueing error ends the stream, and with it SendFile's wait, with the error already in
    // m_fileOutStatus.
    m_fileOutActive = false;
    m_pipeFileOut->WriteStop();
    m_prompt.Message(m_device->StatusText(m_fileOutStatus));
    EventWait::Wake();
}

void DeviceLink::OnFileOutWriteStatus()
{
    // A successful result ends the stream and lets SendFile return true.
    m_fileOutStatus = m_pipeFileOut->WriteResult(m_writeTag);
    if (m_fileOutStatus == Success)
        StopFileWriting();
    ReportUsbStatus(m_fileOutStatus);
}

void DeviceLink::StartFileReading()
{
    // Zero-filled to FileRxSize at each start.
    m_fileRxBuffer = QByteArray(FileRxSize, '\0');
    if (!m_pipeFileIn)
        return;
    m_fileInStatus = m_pipeFileIn->ClearPipe();
    if (m_fileInStatus == Success) {
        m_fileInStatus = m_pipeFileIn->ReadStart(FileInBufSize, 5, 5);
        if (m_fileInStatus == Success)
            m_fileInActive = true;
    }
}

void DeviceLink::OnFileInReadComplete()
{
    if (!m_fileInActive)
        return;
    m_fileInStatus = Success;
    while (m_fileInStatus == Success) {
        int count = 0;
        m_fileInStatus = m_pipeFileIn->ReadTake(m_fileRxBuffer, count);
        if (m_fileInStatus != Success)
            break;
        m_fileRxCount = count;
        // With a receive path set, each buffer is written to that file; a write failure goes only
        // to the debug text, and the signal below is still emitted.
        if (!m_receiveFilePath.isEmpty()) {
            QFile file(m_receiveFilePath);
            if (!file.open(QIODevice::ReadWrite) || file.write(m_fileRxBuffer.constData(), FileRxSize) != FileRxSize)
                m_debug.append(QStringLiteral("Cannot write %1: %2\r\n").arg(m_receiveFilePath, file.errorString()));
        }
        // Only the count bytes just read are passed on.
        Q_EMIT FileDataReceived(m_fileRxBuffer.left(count));
    }
    // Any status other than an empty queue stops file reading until StartFileReading runs again.
    if (m_fileInStatus != Success && m_fileInStatus != READ_QUEUE_EMPTY) {
        m_fileInActive = false;
        m_pipeFileIn->ReadStop();
    }
    EventWait::Wake();
}

void DeviceLink::DownLoadCode()
{
    // The download waits for ChooseBootFile; the flag tells it and the removal handler whether the
    // wait is still open.
    m_bootFileAwaited = true;
    Q_EMIT BootFileWanted();
}

void DeviceLink::ChooseBootFile(const QString &fileName)
{
    // Ignored unless a boot file is awaited, so a late or repeated choice cannot start a second
    // download.
    if (!m_bootFileAwaited || fileName.isEmpty())
        return;
    m_bootFileAwaited = false;
    Q_EMIT BootFileWaitEnded();

    // A name from the Test tab's list is one of the program folder's files;
    // the command line may also give a full path.
    m_sendFilePath = QFileInfo(fileName).isAbsolute() ? fileName : m_programFolder + QLatin1Char('/') + fileName;
    // Here m_outActive guards the download pipe's completion handler; it is cleared now and set
    // only once queueing starts.
    m_outActive = false;
    QFile file(m_sendFilePath);
    if (!file.exists()) {
        m_prompt.Message(Txt(204));
    } else if (!file.open(QIODevice::ReadOnly)) {
        m_prompt.Message(QStringLiteral("%1: %2").arg(m_sendFilePath, file.errorString()));
    } else {
        // The whole file is read into memory and stays there while the writes complete.
        m_bootCode = file.readAll();
        const int length = static_cast<int>(m_bootCode.size());
        m_outStatus = m_pipeDwnld->ClearPipe();
        if (m_outStatus != Success) {
            ReportUsbStatus(m_outStatus);
        } else if ((m_outStatus = m_pipeDwnld->WriteStart(length, 5, 5, m_wantWriteStatus)) != Success) {
            m_prompt.Message(m_device->StatusText(m_outStatus));
        } else {
            m_outActive = true;
            // The first queueing pass uses tag 0; the completion handler queues with tag 1.
            m_dwnldTag = 0;
            do {
                m_outStatus = m_pipeDwnld->WriteQueue(m_bootCode, m_dwnldTag);
            } while (m_outStatus == Success);
            // A full queue means the download is under way: return with m_outActive still set so
            // that OnDownloadWriteComplete keeps it going.
            if (m_outStatus == WRITE_QUEUE_FULL)
                return;
            m_prompt.Message(m_device->StatusText(m_outStatus));
        }
    }
    // Every failure path ends here, so completions from a failed start are ignored.
    m_outActive = false;
}

void DeviceLink::OnDownloadWriteComplete()
{
    if (!m_outActive)
        return;
    do {
        m_dwnldTag = 1;
        m_outStatus = m_pipeDwnld->WriteQueue(m_bootCode, m_dwnldTag);
    } while (m_outStatus == Success);
    if (m_outStatus == WRITE_QUEUE_FULL)
        return;
    // Any status other than a full queue ends the download and is reported to the user.
    m_outActive = false;
    m_pipeDwnld->WriteStop();
    m_prompt.Message(m_device->StatusText(m_outStatus));
}
