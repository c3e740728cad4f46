#pragma once

#include <deque>

#include "device/CommandResult.h"
#include "device/ProgramVersion.h"
#include "device/UnitMode.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class DebugLog;
class Prompt;
class UsbBackend;
class UsbDevice;
class UsbPipe;

// The wire to one unit: the six bulk-pipe instances, discovery and probing,
// the text command exchange and the three bulk streams, with the buffers and
// flags they share. Everything runs on the GUI thread; its waits let other
// events run meanwhile. Only the unit's session (UnitSession) drives it, one
// exchange at a time; its state is its own.
class DeviceLink : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *InterfaceGuid = "{325ddf96-938c-11d3-9e34-0080c82727f4}";
    static constexpr const char *ProgramVersion = Program::Version;
    static constexpr int FileRxSize = 70001;
    static constexpr int InBufSize = 63360;
    static constexpr int FileInBufSize = 63360;

    DeviceLink(UsbBackend &backend, Prompt &prompt, DebugLog &debug, QObject *parent = nullptr);
    ~DeviceLink() override;

    // Window load: create the six instances and enable arrival and removal
    // events. False when the USB layer cannot be created at all.
    bool CreateInstances();

    // Connection (discovery and probing).
    void OpenDevices();
    void OpenEndpoints();
    // Gives the unit up as if it had left: streams stop, the unit is closed
    // and released for other programs.
    void ReleaseUnit();
    // Gives up the unit worked with now and takes the one at place instead
    // (empty: the first found), as a unit swap: removal, then arrival.
    void SwitchUnit(const QString &place);
    // Bus place ("1-2") of the open unit; empty when none is open.
    QString place() const;
    // How opening the unit ended last (UsbStatus; Busy: another program has it).
    uint32_t openStatus() const { return m_openStatus; }
    bool USBState(ConnectionState state);
    static QString CaptionFor(UnitMode mode);
    static QString RemovedCaption();

    // Command exchange: frames the command, sends it and waits for its
    // reply within CommandTimeoutMs (or replyTimeoutMs, when given). A
    // quiet exchange is not echoed into the debug text (picture blocks
    // would flood it).
    CommandResult DownLoadCommand(const QString &cmdStr, bool quiet = false, int replyTimeoutMs = -1);
    // Waits for the next reply the unit sends without being asked (the
    // flash progress reports).
    CommandResult AwaitReply(int timeoutMs);
    void StartReplyReading();
    void StopCommandWriting();
    void ReportUsbStatus(uint32_t status);

    // Bulk streams.
    // Sends data on the file-out pipe and waits until the unit has taken it
    // (true), the time limit passed or the unit left (false).
    bool SendFile(const QByteArray &data, int timeoutMs);
    void StartFileReading();
    void StopFileWriting();
    // Data arriving on the file-in pipe is also written to this file (the
    // program folder's "readfile.jpg", "directory.txt" or "LivePic.bin",
    // whichever the running read asks for); empty: not written anywhere.
    void SetReceiveFile(const QString &path) { m_receiveFilePath = path; }
    QString ReceiveFilePath() const { return m_receiveFilePath; }
    // Boot loader: DownLoadCode asks for the boot file and returns; the
    // download itself starts when ChooseBootFile gets a file: a name in the
    // program folder, or a full path.
    void DownLoadCode();
    void ChooseBootFile(const QString &fileName);
    bool BootFileAwaited() const { return m_bootFileAwaited; }

    QString programFolder() const { return m_programFolder; }
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    Prompt &prompt() const { return m_prompt; }
    DebugLog &debug() const { return m_debug; }

    // Time limits (milliseconds); tests shorten them.
    int CommandTimeoutMs = 30000;
    int Qv3PauseMs = 2;
    // After a command got no reply in time, its reply may still come: the
    // next command waits until the reply pipe has been quiet this long,
    // counted from the time-out and from every late reply dropped
    // meanwhile, and what came meanwhile is dropped. A unit that has not
    // gone quiet within SettleLimitMs gets no command: the command ends as
    // timed out without being sent, and the next one waits again.
    int SettleMs = 300;
    int SettleLimitMs = 3000;
    // Asked while a command waits for its reply, with how long it has been
    // out: true ends the wait (STOP), and the command ends as cancelled;
    // its reply may still come, so the next command waits for the unit to
    // go quiet first.
    std::function<bool(qint64 quietMs)> StopWaiting;
    // How long the reply pipe has been quiet: since its last buffer, or
    // since a command's reply wait ended without one.
    qint64 ReplyQuietMs() const { return m_sinceReply.elapsed(); }

    // Connection state.
    UnitMode mode() const { return m_unitMode; }
    PipeSetup pipeSetup() const { return m_pipeSetup; }
    bool connected() const { return m_usbConnected; }
    QString caption() const { return m_caption; }
    QString usbText() const { return m_usbText; }
    QColor usbColor() const { return m_usbColor; }
    QString info1Caption() const { return m_info1Caption; }
    // How many times a unit arrived and left since the program started.
    quint64 arrivals() const { return m_arrivals; }
    quint64 removals() const { return m_removals; }
    // Why no unit could be opened (the USB layer's own words), empty when
    // there is nothing to tell.
    QString diagnostic() const;

    // What the exchange holds, for the link's own tests.
    const QByteArray &txBuffer() const { return m_txBuffer; }
    int rxCount() const { return m_rxCount; }
    const QByteArray &fileRxBuffer() const { return m_fileRxBuffer; }
    int rxOffset() const { return m_rxOffset; }
    void setRxOffset(int offset) { m_rxOffset = offset; }
    bool outActive() const { return m_outActive; }
    bool inActive() const { return m_inActive; }
    bool fileOutActive() const { return m_fileOutActive; }
    bool fileInActive() const { return m_fileInActive; }
    int fileRxCount() const { return m_fileRxCount; }

Q_SIGNALS:
    // The status box, its caption on the Live Images tab or the window caption changed.
    void ConnectionDisplayChanged();
    void CaptionChanged(const QString &caption);
    // A unit arrived (before it is probed) or left.
    void UnitArriving();
    void UnitArrived();
    void UnitRemoved();
    // A boot loader waits for its boot code: the Test tab shows the boot files.
    void BootFileWanted();
    // The boot code is on its way (or the wait ended).
    void BootFileWaitEnded();
    // One buffer arrived on the file-in pipe.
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
    bool QueueCommand();
    // False when the reply pipe did not go quiet within SettleLimitMs.
    bool Settle();

    UsbBackend &m_backend;
    Prompt &m_prompt;
    DebugLog &m_debug;
    QString m_programFolder;
    bool m_bootFileAwaited = false;
    quint64 m_arrivals = 0;
    quint64 m_removals = 0;

    // Connection state.
    UnitMode m_unitMode = UnitMode::None;
    PipeSetup m_pipeSetup = PipeSetup::NotProbed;
    bool m_usbConnected = false;
    QString m_caption;
    QString m_usbText = QStringLiteral("USB Status");
    QColor m_usbColor = QColor(0xFF, 0x80, 0x80);
    QString m_info1Caption;

    // Command exchange state.
    QByteArray m_txBuffer;
    QByteArray m_rxBuffer;
    int m_rxCount = 0;
    QByteArray m_fileRxBuffer;
    int m_rxOffset = 0;
    // A command is out and waits for its reply: the first buffer that
    // arrives after it went out, and only that one.
    bool m_awaitingReply = false;
    bool m_commandReplied = false;
    QByteArray m_commandReply;
    // Every further buffer as it came, one per reply, for AwaitReply:
    // reports the unit sends unasked (flash progress) may come two in one
    // event, also in the same event as a command's reply, and must neither
    // run together nor end or replace that reply. Emptied when a command
    // goes out.
    std::deque<QByteArray> m_replies;
    bool m_outActive = false;
    bool m_inActive = false;
    bool m_replyReceived = false;
    bool m_quietRx = false;
    // The last command got no reply in time; its reply may still come.
    bool m_settleNeeded = false;
    QElapsedTimer m_sinceReply;
    uint32_t m_outStatus = 0;
    uint32_t m_inStatus = 0;
    uint32_t m_devStatus = 0;
    uint32_t m_openStatus = 0;
    int m_writeTag = 0;
    bool m_wantWriteStatus = true;

    // Bulk transfer state.
    QByteArray m_fileTxBuffer;
    int m_fileTxLength = 0;
    int m_fileRxCount = 0;
    QString m_receiveFilePath;
    QString m_sendFilePath;
    QByteArray m_bootCode;
    bool m_fileOutActive = false;
    bool m_fileInActive = false;
    uint32_t m_fileOutStatus = 0;
    uint32_t m_fileInStatus = 0;
    int m_dwnldTag = 0;

    std::unique_ptr<UsbDevice> m_device;
    std::unique_ptr<UsbPipe> m_pipeDwnld;
    std::unique_ptr<UsbPipe> m_pipeIn;
    std::unique_ptr<UsbPipe> m_pipeOut;
    std::unique_ptr<UsbPipe> m_pipeFileIn;
    std::unique_ptr<UsbPipe> m_pipeFileOut;
};
