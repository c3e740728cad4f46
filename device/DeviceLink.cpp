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
#include <QThread>

using namespace UsbStatus;

DeviceLink::DeviceLink(UsbBackend &backend, Prompt &prompt, DebugLog &debug, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_prompt(prompt)
    , m_debug(debug)
{
    TxBuffer = QByteArray(128, '\0');
    RxBuffer = QByteArray(InBufSize + 1, '\0');
    FileRxBuffer = QByteArray(FileRxSize, '\0');
}

DeviceLink::~DeviceLink() = default;

bool DeviceLink::CreateInstances()
{
    m_device = m_backend.CreateDevice();
    m_pipeDwnld = m_backend.CreatePipe();
    m_pipeIn = m_backend.CreatePipe();
    m_pipeOut = m_backend.CreatePipe();
    m_pipeFileIn = m_backend.CreatePipe();
    m_pipeFileOut = m_backend.CreatePipe();
    if (!m_device || !m_pipeDwnld || !m_pipeIn || !m_pipeOut || !m_pipeFileIn || !m_pipeFileOut)
        return false;

    connect(m_device.get(), &UsbDevice::PnPAddNotification, this, &DeviceLink::OnPnPAdd);
    connect(m_device.get(), &UsbDevice::PnPRemoveNotification, this, &DeviceLink::OnPnPRemove);
    connect(m_pipeIn.get(), &UsbPipe::ReadComplete, this, &DeviceLink::OnReplyReadComplete);
    connect(m_pipeOut.get(), &UsbPipe::WriteComplete, this, &DeviceLink::OnCommandWriteComplete);
    connect(m_pipeOut.get(), &UsbPipe::WriteStatusAvailable, this, &DeviceLink::OnCommandWriteStatus);
    connect(m_pipeFileOut.get(), &UsbPipe::WriteComplete, this, &DeviceLink::OnFileOutWriteComplete);
    connect(m_pipeFileOut.get(), &UsbPipe::WriteStatusAvailable, this, &DeviceLink::OnFileOutWriteStatus);
    connect(m_pipeFileIn.get(), &UsbPipe::ReadComplete, this, &DeviceLink::OnFileInReadComplete);
    connect(m_pipeDwnld.get(), &UsbPipe::WriteComplete, this, &DeviceLink::OnDownloadWriteComplete);

    ReportUsbStatus(m_device->PrepareNotify(QString::fromLatin1(InterfaceGuid)));
    ReportUsbStatus(m_device->EnableNotify(QString::fromLatin1(InterfaceGuid)));
    const QString why = m_device->diagnostic();
    if (!why.isEmpty())
        m_debug.append(why + QStringLiteral("\r\n"));
    OutActive = false;
    InActive = false;
    return true;
}

// ---------------------------------------------------------------- connection

QString DeviceLink::CaptionFor(int unitMode)
{
    const QString v = QString::fromLatin1(ProgramVersion);
    switch (unitMode) {
    case 1: return QStringLiteral("ZK4500s - Full ") + v;
    case 2: return QStringLiteral("QV3 Full ") + v;
    case 3: return QStringLiteral("ZK4500s - Boot Full ") + v;
    case 4: return QStringLiteral("QV3 Boot Full ") + v;
    default: return QStringLiteral("QV3 / ZK4500s - No Unit Full ") + v;
    }
}

QString DeviceLink::RemovedCaption()
{
    return QStringLiteral("Vimbrola No Unit Full ") + QString::fromLatin1(ProgramVersion);
}

void DeviceLink::SetCaption(const QString &caption)
{
    Caption = caption;
    Q_EMIT CaptionChanged(caption);
}

bool DeviceLink::USBState(int state)
{
    switch (state) {
    case 1:
        TxtInfo1Caption = Txt(150);
        TxtUSBText = Txt(183);
        TxtUSBColor = QColor(0x00, 0xFF, 0x00);
        UsbConnected = true;
        break;
    case 2:
        TxtInfo1Caption = Txt(149);
        TxtUSBText = Txt(181);
        TxtUSBColor = QColor(0xFF, 0x00, 0x00);
        UsbConnected = false;
        break;
    case 3:
        TxtInfo1Caption = QStringLiteral("System BUSY");
        TxtUSBText = Txt(182);
        TxtUSBColor = QColor(0xFF, 0x80, 0x80);
        UsbConnected = false;
        break;
    default:
        return UsbConnected;
    }
    Q_EMIT ConnectionDisplayChanged();
    return UsbConnected;
}

void DeviceLink::OpenDevices()
{
    if (!m_device)
        return;
    m_device->CountUnits(QString::fromLatin1(InterfaceGuid));
    DevStatus = m_device->OpenUnit(0);
    if (DevStatus != Success) {
        USBState(2);
        return;
    }
    for (UsbPipe *pipe : {m_pipeDwnld.get(), m_pipeIn.get(), m_pipeOut.get(), m_pipeFileIn.get(), m_pipeFileOut.get()})
        ReportUsbStatus(pipe->OpenUnit(0));
    USBState(1);
    DevStatus = m_device->DeclareInterface(0, 0, 64000);
    ReportUsbStatus(DevStatus);
    DevStatus = m_device->ApplyConfiguration(0);
    ReportUsbStatus(DevStatus);
}

void DeviceLink::OpenEndpoints()
{
    PipeSetup = 0;
    UnitMode = 0;
    if (USBState(0) && m_device) {
        if (m_pipeDwnld->AttachPipe(0x06) == Success) {
            UnitMode = 3;
            PipeSetup = 2;
            SetCaption(CaptionFor(UnitMode));
            DownLoadCode();
            return;
        }
        PipeSetup = 1;
        if (m_pipeOut->AttachPipe(0x02) == Success) {
            UnitMode = 1;
            ReportUsbStatus(m_pipeIn->AttachPipe(0x82));
            ReportUsbStatus(m_pipeFileOut->AttachPipe(0x04));
            ReportUsbStatus(m_pipeFileIn->AttachPipe(0x84));
            StartReplyReading();
            StartFileReading();
        } else if (m_pipeOut->AttachPipe(0x01) == Success) {
            if (m_pipeIn->AttachPipe(0x82) == Success) {
                UnitMode = 2;
                StartReplyReading();
            } else if (m_pipeIn->AttachPipe(0x81) == Success) {
                UnitMode = 4;
                StartReplyReading();
            }
        }
    }
    SetCaption(CaptionFor(UnitMode));
}

void DeviceLink::OnPnPAdd()
{
    Q_EMIT UnitArriving();
    OpenDevices();
    OpenEndpoints();
    EventWait::Wake();
}

void DeviceLink::OnPnPRemove()
{
    ++m_removals;
    if (m_bootFileAwaited) {
        m_bootFileAwaited = false;
        Q_EMIT BootFileWaitEnded();
    }
    USBState(2);
    Q_EMIT UnitRemoved();
    InActive = false;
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

void DeviceLink::SwitchOff()
{
    DownLoadCommand(QStringLiteral("C:420"));
}

// ---------------------------------------------------------- command exchange

void DeviceLink::ReportUsbStatus(uint32_t status)
{
    if (status != Success)
        m_prompt.Message(m_device ? m_device->StatusText(status) : UsbStatus::StatusText(status));
}

QString DeviceLink::DownLoadCommand(const QString &cmdStr)
{
    QString result;
    const QByteArray command = cmdStr.toLatin1();
    if (command.size() > 128) {
        // Nothing of it goes out: a cut command could be a different, valid one.
        m_prompt.Message(QStringLiteral("The command is %1 characters long; a unit command has at most 128. Nothing was sent.")
                             .arg(command.size()));
        result = QStringLiteral("FAIL command longer than 128 characters");
    } else {
        TxBuffer = QByteArray(128, '\0');
        RxBuffer = QByteArray(InBufSize + 1, '\0');
        OutActive = false;
        ReplyReceived = false;
        for (int i = 0; i < command.size(); ++i)
            TxBuffer[i] = command[i];
        for (int i = command.size(); i < 128; ++i)
            TxBuffer[i] = 0x20;

        bool sent = false;
        if (m_pipeOut) {
            OutStatus = m_pipeOut->ClearPipe();
            if (OutStatus == Success) {
                OutStatus = m_pipeOut->WriteStart(128, 1, 5, WantWriteStatus);
                if (OutStatus != Success) {
                    m_prompt.Message(m_device->StatusText(OutStatus));
                } else {
                    OutActive = true;
                    do {
                        OutStatus = m_pipeOut->WriteQueue(TxBuffer, WriteTag);
                    } while (OutStatus == Success);
                    if (OutStatus == WRITE_QUEUE_FULL)
                        sent = true;
                    else
                        m_prompt.Message(m_device->StatusText(OutStatus));
                }
            }
        }
        if (sent) {
            // A unit that leaves will not answer: stop waiting at once.
            const int removals = m_removals;
            EventWait::Until([this, removals] { return ReplyReceived || m_removals != removals; }, CommandTimeoutMs);
            result = ReplyText::FromReply(RxBuffer, RxCount);
        } else {
            OutActive = false;
            result = QStringLiteral("No USB");
        }
    }
    if (UnitMode == 2 && Qv3PauseMs > 0)
        QThread::msleep(static_cast<unsigned long>(Qv3PauseMs));
    return result;
}

void DeviceLink::StartReplyReading()
{
    InActive = false;
    RxBuffer = QByteArray(InBufSize + 1, '\0');
    InStatus = m_pipeIn->ClearPipe();
    if (InStatus == Success) {
        InStatus = m_pipeIn->ReadStart(InBufSize, 5, 5);
        if (InStatus == Success)
            InActive = true;
    }
    ReportUsbStatus(InStatus);
}

void DeviceLink::StopCommandWriting()
{
    OutActive = false;
    m_pipeOut->WriteStop();
}

void DeviceLink::OnReplyReadComplete()
{
    if (!InActive)
        return;
    InStatus = Success;
    QString echo;
    while (InStatus == Success) {
        int count = 0;
        InStatus = m_pipeIn->ReadTake(RxBuffer, count);
        if (InStatus != Success)
            break;
        RxCount = count;
        ReplyReceived = true;
        echo += QString::fromLatin1(RxBuffer.constData(), count);
        // Bytes that would run past the end of the accumulation buffer are dropped.
        const int room = qMax(0, FileRxSize - RxOffset);
        const int copy = qMin(count, room);
        if (FileRxBuffer.size() < FileRxSize)
            FileRxBuffer.resize(FileRxSize);
        if (copy > 0 && RxOffset >= 0)
            memcpy(FileRxBuffer.data() + RxOffset, RxBuffer.constData(), static_cast<size_t>(copy));
        // The line break counts too, so the window's text stays below the limit.
        if (echo.size() + 2 + m_debug.text().size() < DebugLog::Limit) {
            if (!QuietRx)
                m_debug.setText(m_debug.text() + echo + QStringLiteral("\r\n"));
        } else {
            m_debug.clear();
        }
        RxOffset += RxCount;
    }
    if (InStatus != Success && InStatus != READ_QUEUE_EMPTY) {
        InActive = false;
        m_pipeIn->ReadStop();
    } else if (RxOffset == 256) {
        ReplyReceived = true;
    }
    EventWait::Wake();
}

void DeviceLink::OnCommandWriteComplete()
{
    if (!OutActive)
        return;
    do {
        DevStatus = m_pipeOut->WriteQueue(TxBuffer, WriteTag);
    } while (DevStatus == Success);
    if (DevStatus == WRITE_QUEUE_FULL)
        return;
    OutActive = false;
    m_pipeOut->WriteStop();
    m_prompt.Message(m_device->StatusText(DevStatus));
}

void DeviceLink::OnCommandWriteStatus()
{
    DevStatus = m_pipeOut->WriteResult(WriteTag);
    if (DevStatus == Success)
        StopCommandWriting();
    ReportUsbStatus(DevStatus);
}

// ------------------------------------------------------------- bulk streams

void DeviceLink::SendFile()
{
    FileOutActive = false;
    FileOutStatus = m_pipeFileOut->ClearPipe();
    if (FileOutStatus != Success) {
        ReportUsbStatus(FileOutStatus);
        return;
    }
    FileOutStatus = m_pipeFileOut->WriteStart(FileTxLength, 10, 5, WantWriteStatus);
    if (FileOutStatus != Success) {
        m_prompt.Message(m_device->StatusText(FileOutStatus));
        FileOutActive = false;
        return;
    }
    FileOutActive = true;
    const QByteArray data = FileTxBuffer.left(FileTxLength);
    do {
        FileOutStatus = m_pipeFileOut->WriteQueue(data, WriteTag);
    } while (FileOutStatus == Success);
    if (FileOutStatus == WRITE_QUEUE_FULL)
        return;
    m_prompt.Message(m_device->StatusText(FileOutStatus));
    FileOutActive = false;
    EventWait::Wake();
}

void DeviceLink::StopFileWriting()
{
    FileOutActive = false;
    m_pipeFileOut->WriteStop();
    EventWait::Wake();
}

void DeviceLink::OnFileOutWriteComplete()
{
    if (!FileOutActive)
        return;
    const QByteArray data = FileTxBuffer.left(FileTxLength);
    do {
        FileOutStatus = m_pipeFileOut->WriteQueue(data, WriteTag);
    } while (FileOutStatus == Success);
    if (FileOutStatus == WRITE_QUEUE_FULL)
        return;
    FileOutActive = false;
    m_pipeFileOut->WriteStop();
    m_prompt.Message(m_device->StatusText(FileOutStatus));
    EventWait::Wake();
}

void DeviceLink::OnFileOutWriteStatus()
{
    FileOutStatus = m_pipeFileOut->WriteResult(WriteTag);
    if (FileOutStatus == Success)
        StopFileWriting();
    ReportUsbStatus(FileOutStatus);
}

void DeviceLink::StartFileReading()
{
    FileRxBuffer = QByteArray(FileRxSize, '\0');
    FileInStatus = m_pipeFileIn->ClearPipe();
    if (FileInStatus == Success) {
        FileInStatus = m_pipeFileIn->ReadStart(FileInBufSize, 5, 5);
        if (FileInStatus == Success)
            FileInActive = true;
    }
}

void DeviceLink::OnFileInReadComplete()
{
    if (!FileInActive)
        return;
    FileInStatus = Success;
    while (FileInStatus == Success) {
        int count = 0;
        FileInStatus = m_pipeFileIn->ReadTake(FileRxBuffer, count);
        if (FileInStatus != Success)
            break;
        FileRxPending = false;
        FileRxCount = count;
        if (!ReceiveFilePath.isEmpty()) {
            QFile file(ReceiveFilePath);
            if (!file.open(QIODevice::ReadWrite) || file.write(FileRxBuffer.constData(), FileRxSize) != FileRxSize)
                m_debug.append(QStringLiteral("Cannot write %1: %2\r\n").arg(ReceiveFilePath, file.errorString()));
        }
        Q_EMIT FileDataReceived(FileRxBuffer.left(count));
    }
    if (FileInStatus != Success && FileInStatus != READ_QUEUE_EMPTY) {
        FileInActive = false;
        m_pipeFileIn->ReadStop();
    }
    EventWait::Wake();
}

void DeviceLink::DownLoadCode()
{
    BootFileChosen = false;
    m_bootFileAwaited = true;
    Q_EMIT BootFileWanted();
}

void DeviceLink::ChooseBootFile(const QString &fileName)
{
    if (!m_bootFileAwaited || fileName.isEmpty())
        return;
    BootFileChosen = true;
    m_bootFileAwaited = false;
    Q_EMIT BootFileWaitEnded();

    SendFilePath = m_programFolder + QLatin1Char('/') + fileName;
    OutActive = false;
    QFile file(SendFilePath);
    if (!file.exists()) {
        m_prompt.Message(Txt(204));
    } else if (!file.open(QIODevice::ReadOnly)) {
        m_prompt.Message(QStringLiteral("%1: %2").arg(SendFilePath, file.errorString()));
    } else {
        TxBuffer = file.readAll();
        const int length = TxBuffer.size();
        OutStatus = m_pipeDwnld->ClearPipe();
        if (OutStatus != Success) {
            ReportUsbStatus(OutStatus);
        } else if ((OutStatus = m_pipeDwnld->WriteStart(length, 5, 5, WantWriteStatus)) != Success) {
            m_prompt.Message(m_device->StatusText(OutStatus));
        } else {
            OutActive = true;
            DwnldTag = 0;
            do {
                OutStatus = m_pipeDwnld->WriteQueue(TxBuffer, DwnldTag);
            } while (OutStatus == Success);
            if (OutStatus == WRITE_QUEUE_FULL)
                return;
            m_prompt.Message(m_device->StatusText(OutStatus));
        }
    }
    OutActive = false;
}

void DeviceLink::OnDownloadWriteComplete()
{
    if (!OutActive)
        return;
    do {
        DwnldTag = 1;
        OutStatus = m_pipeDwnld->WriteQueue(TxBuffer, DwnldTag);
    } while (OutStatus == Success);
    if (OutStatus == WRITE_QUEUE_FULL)
        return;
    OutActive = false;
    m_pipeDwnld->WriteStop();
    m_prompt.Message(m_device->StatusText(OutStatus));
}
