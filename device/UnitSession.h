#pragma once

#include "device/CommandResult.h"
#include "device/FileInResult.h"
#include "device/UnitFacts.h"
#include "device/UnitMode.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class AuditLog;
class DebugLog;
class DeviceLink;
class Prompt;
class QTimer;
class UsbBackend;
struct AuditStamp;

// Everything the program does with a unit goes through its session: the
// session owns the link to the unit, keeps what the unit has said about
// itself (UnitFacts) and runs operations strictly one after another.
//
// The unit understands one exchange at a time, and the program's waits let
// clicks and other events run while a reply is awaited. So whoever wants
// something of the unit submits an operation:
//  - with nothing running, it runs at once, and the caller returns when it
//    (and whatever was queued meanwhile) has ended;
//  - from inside the running operation's own code it runs at once, as a
//    part of that operation (an operation that needs another's result
//    simply calls it);
//  - from an event handled during the running operation's waits (a click, a
//    tab change, the window becoming active) it waits its turn in a queue.
// Exchanges (Command and the bulk transfers) are only made from inside an
// operation; a stray one from an event handler while another operation
// waits is refused rather than allowed to cut into it.
class UnitSession : public QObject
{
    Q_OBJECT
public:
    enum class DropReason { UnitLeft, Closing };

    UnitSession(UsbBackend &backend, Prompt &prompt, DebugLog &debug, const QString &programFolder,
                QObject *parent = nullptr);
    ~UnitSession() override;

    // --- Set-up ---------------------------------------------------------
    // Creates the USB layer's instances and enables arrival and removal
    // events; false when the layer cannot be created at all.
    bool CreateInstances();
    // Opens and probes the unit, as at the window's load.
    void Probe();
    // Gives the unit up and takes the one at place ("1-2"; empty: the first
    // found) instead. Views see it as a unit swap: removal, then arrival.
    // Waits its turn behind a running operation.
    void SwitchUnit(const QString &place);
    // Gives the unit up, released for other programs, as if it had left.
    void Release();
    // How opening the unit ended last (UsbStatus::Busy: another program has it).
    uint32_t openStatus() const;

    // --- The unit -------------------------------------------------------
    UnitMode mode() const;
    PipeSetup pipeSetup() const;
    bool connected() const;
    const UnitFacts &facts() const { return m_facts; }
    // Counts units found (at the first probe or arriving later).
    quint64 arrival() const { return m_facts.arrival; }
    // Why no unit could be reached (the USB layer's words); empty when
    // there is nothing to tell.
    QString diagnostic() const;

    // The connection display: status box text and colour, its caption on
    // the Live Images tab, the window caption.
    QString usbText() const;
    QColor usbColor() const;
    QString info1Caption() const;
    QString caption() const;
    // Sets the connection display (the firmware download shows "USB BUSY"
    // while it runs); returns whether a unit is open.
    bool USBState(ConnectionState state);

    QString programFolder() const { return m_programFolder; }
    Prompt &prompt() const { return m_prompt; }
    DebugLog &debug() const { return m_debug; }

    // Where what is done with the unit's pictures and settings is recorded;
    // none when the owner keeps no audit log.
    AuditLog *Audit = nullptr;
    // The unit as it is known now, for an audit line: its serial number and
    // its clock at this moment.
    AuditStamp Stamp() const;
    static AuditStamp StampOf(const UnitFacts &facts);
    // The same, after asking a unit that answers commands for its serial
    // number and clock when it has not told them yet, so that a line names
    // the unit and its clock whichever views were shown. A unit that left
    // a question unanswered is not asked it again until it arrives anew;
    // nothing is asked when that would have to wait for another operation.
    AuditStamp StampAsking();

    // --- Operations -----------------------------------------------------
    // Work for the unit. An operation may wait its turn behind another, so
    // it owns everything it uses: its lambdas capture values, shared or
    // guarded pointers and objects that outlive the session, never a
    // reference into the frame of whoever submitted it, which has returned
    // by the time a queued operation runs.
    struct Operation
    {
        // Internal name, for the debug text ("ReadPictureDirectory", ...).
        QString name;
        // What the unit is busy with, in the operator's words, for the
        // status line ("saving pictures").
        QString what;
        // A queued operation with the same merge key is replaced by a newer
        // one, in its place: five quick clicks on the list fetch the last row.
        QString mergeKey;
        // Asked when its turn comes; false drops it (the read of a tab that
        // is no longer shown).
        std::function<bool()> wanted;
        std::function<void()> run;
        // Told why a queued operation was dropped without running (the unit
        // it was asked for left, or the window closed); not called when its
        // asker has gone.
        std::function<void(DropReason)> dropped;
        // Runs to its end even when the window closes (programming a unit
        // must never be cut off).
        bool survivesClose = false;
        // Runs whichever unit is there when its turn comes (choosing a
        // unit); any other operation belongs to the unit it was asked for.
        bool anyUnit = false;

        // An operation asked for by asker, which its run may use (it is
        // dropped, not run, once asker is gone).
        static Operation For(QObject *asker, const QString &name, const QString &what, std::function<void()> run)
        {
            Operation op;
            op.name = name;
            op.what = what;
            op.run = std::move(run);
            op.OwnedBy(asker);
            return op;
        }

        // The object that asked for it: queued work whose asker has been
        // destroyed is dropped.
        void OwnedBy(QObject *asker)
        {
            owner = asker;
            owned = asker != nullptr;
        }

    private:
        friend class UnitSession;
        QPointer<QObject> owner;
        bool owned = false;
        // The arrival of the unit it was asked for, and whether that unit
        // was there when it was asked.
        quint64 arrival = 0;
        bool unitThere = false;
    };

    // Runs op now when nothing else runs, or inside the running operation
    // when called from its own code; otherwise queues it behind what runs
    // (the status line says that it waits). True when op ran.
    bool Submit(Operation op);
    // Runs body now, when that is possible without queueing: nothing else
    // runs, or this is the running operation's own code. Otherwise body is
    // not run at all and false comes back, so a body that captures its
    // caller's locals by reference can never outlive them. Work that may
    // have to wait goes through Submit.
    bool Run(const QString &name, const std::function<void()> &body);
    // Queues op behind everything queued, also from inside the running
    // operation (an operation that repeats itself, such as one live
    // picture after the other, lets queued work run in between).
    void Later(Operation op);
    // The running operation tells how far it is ("Saving pictures: 87 of
    // 300"); the status line shows it until the operation ends.
    void ShowProgress(const QString &text);
    // An operation is running (or queued operations are being worked off).
    bool Busy() const { return m_running; }
    QString Running() const { return m_current; }
    // The running operation in the operator's words.
    QString RunningWhat() const { return m_currentWhat; }
    // The running operation is one that must not be cut off (programming).
    bool RunningSurvivesClose() const { return m_running && m_currentSurvivesClose; }
    int Queued() const { return static_cast<int>(m_queue.size()); }
    // The running operation's own code is executing now (not an event
    // handled during one of its waits).
    bool InOperation() const;
    // STOP: the running operation stops waiting for the unit. The wait
    // going on ends once the unit has been quiet for quietMs (at once when
    // it has been that long already), and so does every further wait of
    // the same operation; those exchanges end as cancelled. With quietMs
    // above 0 data that keeps coming is not cut off (a picture arriving
    // when STOP is pressed is finished); with 0 the operation's further
    // commands are not even sent. Ends with the operation.
    void StopWaiting(int quietMs = 0);
    bool StopAsked() const { return m_stopAsked; }
    // Removes queued operations of that name.
    void Drop(const QString &name);
    // The window closes: nothing queued runs any more, and every further
    // exchange of a running operation that may be cut off is not made.
    void Shutdown();
    bool ShuttingDown() const { return m_shutdown; }

    // --- Exchanges (only from inside an operation) ------------------------
    CommandResult Command(const QString &command);
    // A command that puts the unit back at rest (ending live pictures): it
    // goes out also while the window closes, when other commands no longer do.
    // replyTimeoutMs, when given, bounds the wait for its reply (a unit
    // that went silent is not waited for as long as for a command).
    CommandResult StopCommand(const QString &command, int replyTimeoutMs = -1);
    // The same without echoing the reply into the debug text.
    CommandResult QuietCommand(const QString &command);
    // The next reply the unit sends unasked (flash progress reports).
    CommandResult AwaitReply(int timeoutMs);
    // Sends command and collects what the file-in pipe delivers for it:
    // until its first buffer, or until a buffer shorter than the pipe's
    // buffer size (the end of a picture); bounded by timeoutMs as a whole.
    // receiveFile, when given, also gets the raw buffers as they come.
    // With whole, timeoutMs also bounds the wait for the command's reply:
    // the request as a whole, from sending to the data, takes no longer.
    FileInResult RequestFileIn(const QString &command, FileInEnd end, int timeoutMs, qint64 maxBytes,
                               const QString &receiveFile = QString(), bool whole = false);
    // Restarts the file-in pipe, dropping anything still on its way; false
    // when the unit has no such pipe.
    bool RestartFileIn();
    // A request the unit did not answer in time waits for its data only as
    // long as the unit stays this quiet after the time-out: a unit that is
    // merely late answers meanwhile and its data is waited for in full.
    int unansweredDataWaitMs = 2000;
    // Sends data on the file-out pipe; true once the unit has taken it.
    bool SendFile(const QByteArray &data, int timeoutMs);

    // The ZK4500s boot loader's boot code: chosen by the operator while the
    // unit waits, outside every operation.
    bool BootFileAwaited() const;
    void ChooseBootFile(const QString &fileName);

    // Inside the running operation: waits for its unit to restart (to leave
    // and arrive again, probed as mode) within timeoutMs, and goes on with
    // it. A unit that programs itself restarts in the middle of the
    // operation that asked it to; false when none came back in time.
    bool AwaitReturn(UnitMode mode, int timeoutMs);

    // --- Time limits (milliseconds) ------------------------------------------
    int commandTimeoutMs() const;
    void setCommandTimeoutMs(int ms);
    void setQv3PauseMs(int ms);
    void setSettleMs(int ms, int limitMs);

    // The link itself, for the tests of the wire protocol only.
    DeviceLink &wire() const { return *m_link; }

Q_SIGNALS:
    // An operation started (busy, with what it does in the operator's
    // words, or how far it is) or the last queued one ended.
    void BusyChanged(bool busy, const QString &what);
    // Work was queued behind a running operation: what waits, and for what.
    void Waiting(const QString &what, const QString &behind);
    void FactsChanged();
    // A unit arrived (before it is probed) or left; views that show
    // anything of the unit empty themselves.
    void UnitArriving();
    void UnitArrived();
    void UnitRemoved();
    // The unit is about to be given up for another (from inside the
    // operation that switches): last words to it go out now.
    void UnitReleasing();
    void ConnectionDisplayChanged();
    void CaptionChanged(const QString &caption);
    void BootFileWanted();
    void BootFileWaitEnded();

private:
    enum class Access { Allowed, Refused };
    Access MayExchange(const char *what);
    CommandResult Exchange(const QString &command, bool quiet, int replyTimeoutMs = -1);
    void Drain();
    bool Runnable(Operation &op);
    void Enqueue(Operation op);
    void NewArrival();
    void ForgetUnit();
    // A wait for the unit begins or ends. After a second of it the status
    // line says what the running operation awaits and how long it has
    // waited, updated by a timer while the wait lasts.
    void BeginWait(int textId, int limitMs);
    void EndWait();
    void WaitTick();
    // STOP asked, and the unit has been quiet for quietMs.
    bool StopDue(qint64 quietMs) const;

    std::unique_ptr<DeviceLink> m_link;
    Prompt &m_prompt;
    DebugLog &m_debug;
    QString m_programFolder;
    UnitFacts m_facts;
    // What the unit that left last had said, for lines still logged about it.
    UnitFacts m_leftFacts;
    bool m_unitLeft = false;
    // The arrival whose unit left the serial number or clock question
    // unanswered (0: none).
    quint64 m_serialUnanswered = 0;
    quint64 m_clockUnanswered = 0;

    std::deque<Operation> m_queue;
    bool m_running = false;
    int m_opDepth = 0;
    QString m_current;
    QString m_currentWhat;
    bool m_currentSurvivesClose = false;
    // The arrival the running operation began with: a unit that left (or
    // was swapped) meanwhile gets no further commands from it.
    quint64 m_opArrival = 0;
    bool m_shutdown = false;

    // The wait going on, what it awaits (a string id) and for how long at most.
    QTimer *m_waitTimer = nullptr;
    QElapsedTimer m_waitClock;
    int m_waitTextId = 0;
    int m_waitLimitMs = 0;
    int m_waitShownSeconds = -1;
    // Since the unit last sent anything during the wait.
    QElapsedTimer m_quiet;
    bool m_stopAsked = false;
    int m_stopQuietMs = 0;
};
