#pragma once

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class AuditLog;
class DebugLog;
class Prompt;
class UsbBackend;
class UsbDevice;
class UsbPipe;

// The link to the unit: the six bulk-pipe instances, discovery and probing
// of the unit, the text command exchange and the three bulk streams, with
// the buffers and flags they share. Everything runs on the GUI thread; the
// waits let other events run meanwhile.
class DeviceLink : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *InterfaceGuid = "{325ddf96-938c-11d3-9e34-0080c82727f4}";
    static constexpr const char *ProgramVersion = "V1.25";
    static constexpr int FileRxSize = 70001;

    DeviceLink(UsbBackend &backend, Prompt &prompt, DebugLog &debug, QObject *parent = nullptr);
    ~DeviceLink() override;

    // Window load: create the six instances and enable arrival and removal
    // events. False when the USB layer cannot be created at all.
    bool CreateInstances();

    // Connection (discovery and probing).
    void OpenDevices();
    void OpenEndpoints();
    bool USBState(int state);
    void SwitchOff();
    static QString CaptionFor(int unitMode);
    static QString RemovedCaption();

    // Command exchange.
    QString DownLoadCommand(const QString &cmdStr);
    void StartReplyReading();
    void StopCommandWriting();
    void ReportUsbStatus(uint32_t status);

    // Bulk streams.
    void SendFile();
    void StartFileReading();
    void StopFileWriting();
    // Boot loader: DownLoadCode asks for the boot file and returns; the
    // download itself starts when ChooseBootFile gets a file name.
    void DownLoadCode();
    void ChooseBootFile(const QString &fileName);
    bool BootFileAwaited() const { return m_bootFileAwaited; }

    QString programFolder() const { return m_programFolder; }
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    // Where what is done with the unit's pictures and settings is recorded;
    // none when the owner keeps no audit log.
    AuditLog *Audit = nullptr;

    // Time limits (milliseconds); tests shorten them.
    int CommandTimeoutMs = 30000;
    int Qv3PauseMs = 2;

    // Connection state.
    quint16 UnitMode = 0;
    quint16 PipeSetup = 0;
    bool UsbConnected = false;
    QString Caption;
    QString TxtUSBText = QStringLiteral("USB Status");
    QColor TxtUSBColor = QColor(0xFF, 0x80, 0x80);
    QString TxtInfo1Caption;

    // Command exchange state.
    QByteArray TxBuffer;
    QByteArray RxBuffer;
    int RxCount = 0;
    QByteArray FileRxBuffer;
    int RxOffset = 0;
    bool OutActive = false;
    bool InActive = false;
    bool ReplyReceived = false;
    bool QuietRx = false;
    uint32_t OutStatus = 0;
    uint32_t InStatus = 0;
    uint32_t DevStatus = 0;
    int InBufSize = 63360;
    int WriteTag = 0;
    bool WantWriteStatus = true;

    // Bulk transfer state.
    QByteArray FileTxBuffer;
    int FileTxLength = 0;
    int FileRxCount = 0;
    QString ReceiveFilePath;
    QString SendFilePath;
    bool FileOutActive = false;
    bool FileInActive = false;
    bool FileRxPending = false;
    bool BootFileChosen = false;
    uint32_t FileOutStatus = 0;
    uint32_t FileInStatus = 0;
    int DwnldTag = 0;
    int FileInBufSize = 63360;

    UsbDevice *USBDevice() const { return m_device.get(); }
    UsbPipe *USBPipeOUT() const { return m_pipeOut.get(); }
    UsbPipe *USBPipeIN() const { return m_pipeIn.get(); }
    UsbPipe *USBPipeFileOUT() const { return m_pipeFileOut.get(); }
    UsbPipe *USBPipeFileIN() const { return m_pipeFileIn.get(); }
    UsbPipe *USBPipeDWNLD() const { return m_pipeDwnld.get(); }

    Prompt &prompt() const { return m_prompt; }
    DebugLog &debug() const { return m_debug; }

Q_SIGNALS:
    // The status box, its caption on the Live Images tab or the window caption changed.
    void ConnectionDisplayChanged();
    void CaptionChanged(const QString &caption);
    // A unit arrived or left: the window empties its unit-dependent fields.
    void UnitArriving();
    void UnitRemoved();
    // A boot loader waits for its boot code: the Test tab shows the boot files.
    void BootFileWanted();
    // The boot code is on its way (or the wait ended).
    void BootFileWaitEnded();
    // Part of a file-in transfer was written to ReceiveFilePath.
    void FileDataReceived(const QByteArray &data);

private:
    void OnPnPAdd();
    void OnPnPRemove();
    void OnReplyReadComplete();
    void OnCommandWriteComplete();
    void OnCommandWriteStatus();
    void OnFileOutWriteComplete();
    void OnFileOutWriteStatus();
    void OnFileInReadComplete();
    void OnDownloadWriteComplete();
    void SetCaption(const QString &caption);

    UsbBackend &m_backend;
    Prompt &m_prompt;
    DebugLog &m_debug;
    QString m_programFolder;
    bool m_bootFileAwaited = false;
    int m_removals = 0;

    std::unique_ptr<UsbDevice> m_device;
    std::unique_ptr<UsbPipe> m_pipeDwnld;
    std::unique_ptr<UsbPipe> m_pipeIn;
    std::unique_ptr<UsbPipe> m_pipeOut;
    std::unique_ptr<UsbPipe> m_pipeFileIn;
    std::unique_ptr<UsbPipe> m_pipeFileOut;
};
