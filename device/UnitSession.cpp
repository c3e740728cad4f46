#include "device/UnitSession.h"

#include "device/AuditLog.h"
#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/EventWait.h"

#include "resources/StringTable.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QTimer>
#include <vector>

UnitSession::UnitSession(UsbBackend &backend, Prompt &prompt, DebugLog &debug, const QString &programFolder,
                         QObject *parent)
    : QObject(parent)
    , m_link(std::make_unique<DeviceLink>(backend, prompt, debug))
    , m_prompt(prompt)
    , m_debug(debug)
    , m_programFolder(programFolder)
{
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(250);
    connect(m_waitTimer, &QTimer::timeout, this, &UnitSession::WaitTick);
    m_link->StopWaiting = [this](qint64 quietMs) { return StopDue(quietMs); };
    connect(m_link.get(), &DeviceLink::FileDataReceived, this, [this] { m_quiet.restart(); });
    m_link->setProgramFolder(programFolder);
    m_link->SetReceiveFile(QDir(programFolder).filePath(QStringLiteral("readfile.jpg")));
    connect(m_link.get(), &DeviceLink::ConnectionDisplayChanged, this, &UnitSession::ConnectionDisplayChanged);
    connect(m_link.get(), &DeviceLink::CaptionChanged, this, &UnitSession::CaptionChanged);
    connect(m_link.get(), &DeviceLink::BootFileWanted, this, &UnitSession::BootFileWanted);
    connect(m_link.get(), &DeviceLink::BootFileWaitEnded, this, &UnitSession::BootFileWaitEnded);
    connect(m_link.get(), &DeviceLink::UnitArriving, this, [this] {
        NewArrival();
        Q_EMIT UnitArriving();
    });
    connect(m_link.get(), &DeviceLink::UnitArrived, this, [this] {
        m_facts.mode = m_link->mode();
        m_facts.place = m_link->place();
        Q_EMIT FactsChanged();
        Q_EMIT UnitArrived();
    });
    connect(m_link.get(), &DeviceLink::UnitRemoved, this, [this] {
        ForgetUnit();
        Q_EMIT UnitRemoved();
    });
}

UnitSession::~UnitSession() = default;

bool UnitSession::CreateInstances()
{
    if (!m_link->CreateInstances())
        return false;
    m_link->USBState(ConnectionState::NotConnected);
    return true;
}

void UnitSession::Probe()
{
    NewArrival();
    m_link->OpenDevices();
    m_link->OpenEndpoints();
    m_facts.mode = m_link->mode();
    m_facts.place = m_link->place();
    Q_EMIT FactsChanged();
}

void UnitSession::SwitchUnit(const QString &place)
{
    Operation op;
    op.name = QStringLiteral("ChooseUnit");
    op.mergeKey = op.name;
    op.what = Txt(417);
    op.anyUnit = true;
    op.run = [this, place] {
        // Whatever runs on the unit given up is ended while it still listens.
        Q_EMIT UnitReleasing();
        m_link->SwitchUnit(place);
    };
    Submit(std::move(op));
}

void UnitSession::Release()
{
    m_link->ReleaseUnit();
}

uint32_t UnitSession::openStatus() const
{
    return m_link->openStatus();
}

void UnitSession::NewArrival()
{
    const quint64 next = m_facts.arrival + 1;
    m_unitLeft = false;
    m_facts = UnitFacts();
    m_facts.arrival = next;
    Q_EMIT FactsChanged();
}

void UnitSession::ForgetUnit()
{
    // What the unit said is no longer true of whatever comes next; the mode
    // stays what was probed until the next probe. What it said is still
    // true of what was done to it, so lines logged for it after it left
    // still name it.
    m_leftFacts = m_facts;
    m_unitLeft = true;
    UnitFacts kept;
    kept.arrival = m_facts.arrival;
    kept.mode = m_facts.mode;
    kept.place = m_facts.place;
    m_facts = kept;
    Q_EMIT FactsChanged();
}

UnitMode UnitSession::mode() const
{
    return m_link->mode();
}

PipeSetup UnitSession::pipeSetup() const
{
    return m_link->pipeSetup();
}

bool UnitSession::connected() const
{
    return m_link->connected();
}

QString UnitSession::diagnostic() const
{
    return m_link->diagnostic();
}

QString UnitSession::usbText() const
{
    return m_link->usbText();
}

QColor UnitSession::usbColor() const
{
    return m_link->usbColor();
}

QString UnitSession::info1Caption() const
{
    return m_link->info1Caption();
}

QString UnitSession::caption() const
{
    return m_link->caption();
}

bool UnitSession::USBState(ConnectionState state)
{
    return m_link->USBState(state);
}

AuditStamp UnitSession::Stamp() const
{
    // The unit the running operation began with, also once it has left; a
    // line written after a removal is still about the unit that left.
    const quint64 arrival = m_running ? m_opArrival : m_facts.arrival;
    const bool left = m_unitLeft || arrival != m_facts.arrival;
    const UnitFacts &f = left && m_leftFacts.arrival == arrival ? m_leftFacts : m_facts;
    return StampOf(f);
}

AuditStamp UnitSession::StampAsking()
{
    // A unit that has left, or one that is not the running operation's, is
    // named by what it said.
    if (!connected() || pipeSetup() != PipeSetup::CommandPipes || m_shutdown
        || (m_running && m_opArrival != m_facts.arrival))
        return Stamp();
    Run(QStringLiteral("AuditStamp"), [this] {
        const quint64 arrival = m_facts.arrival;
        const auto unanswered = [](const CommandResult &r) {
            return r.status == CommandResult::Status::TimedOut || r.status == CommandResult::Status::UnitLeft;
        };
        if (!m_facts.serialKnown() && m_serialUnanswered != arrival && unanswered(Command(QStringLiteral("C:22"))))
            m_serialUnanswered = arrival;
        if (!m_facts.clock && m_clockUnanswered != arrival && unanswered(Command(QStringLiteral("C:25"))))
            m_clockUnanswered = arrival;
    });
    return Stamp();
}

AuditStamp UnitSession::StampOf(const UnitFacts &f)
{
    AuditStamp stamp;
    // Two units without a serial number on one bus are told apart by where
    // they are plugged in ("FAIL :60@1-2"), as their picture folders are.
    stamp.serial = f.folderName();
    if (f.clock)
        stamp.unitClock = f.clock->At(QDateTime::currentDateTime());
    return stamp;
}

// ----------------------------------------------------------------- operations

bool UnitSession::InOperation() const
{
    return m_running && EventWait::Depth() == m_opDepth;
}

void UnitSession::Enqueue(Operation op)
{
    if (!op.mergeKey.isEmpty()) {
        for (Operation &queued : m_queue) {
            if (queued.mergeKey == op.mergeKey) {
                queued = std::move(op);
                return;
            }
        }
    }
    m_queue.push_back(std::move(op));
}

// What the status line says while the operation runs, when its submitter
// did not say it in the operator's words.
static QString ShownWhat(const UnitSession::Operation &op)
{
    return op.what.isEmpty() ? Txt(400) : op.what;
}

bool UnitSession::Submit(Operation op)
{
    if (!op.run)
        return false;
    if (op.arrival == 0) {
        op.arrival = m_facts.arrival;
        op.unitThere = !m_unitLeft;
    }
    if (m_running) {
        if (InOperation()) {
            // Part of the running operation.
            op.run();
            return true;
        }
        if (m_shutdown && !op.survivesClose)
            return false;
        Q_EMIT Waiting(ShownWhat(op), m_currentWhat);
        Enqueue(std::move(op));
        return false;
    }
    // Nothing runs: this operation goes first, then whatever is queued
    // while it runs.
    auto ran = std::make_shared<bool>(false);
    auto run = std::move(op.run);
    op.run = [ran, run] {
        *ran = true;
        run();
    };
    m_queue.push_front(std::move(op));
    Drain();
    return *ran;
}

bool UnitSession::Run(const QString &name, const std::function<void()> &body)
{
    if (m_running && !InOperation()) {
        m_debug.append(QStringLiteral("%1 not run: \"%2\" is still talking to the unit.\r\n").arg(name, m_current));
        return false;
    }
    Operation op;
    op.name = name;
    op.run = body;
    return Submit(std::move(op));
}

void UnitSession::Later(Operation op)
{
    if (!op.run)
        return;
    if (op.arrival == 0) {
        op.arrival = m_facts.arrival;
        op.unitThere = !m_unitLeft;
    }
    if (m_running) {
        if (!m_shutdown || op.survivesClose)
            Enqueue(std::move(op));
        return;
    }
    Submit(std::move(op));
}

void UnitSession::ShowProgress(const QString &text)
{
    if (!m_running)
        return;
    m_currentWhat = text;
    Q_EMIT BusyChanged(true, text);
}

bool UnitSession::Runnable(Operation &op)
{
    if (op.owned && !op.owner) {
        // Whoever asked for it is gone: nobody waits for its outcome.
        m_debug.append(QStringLiteral("%1 dropped: its window is gone.\r\n").arg(op.name));
        return false;
    }
    auto drop = [&](DropReason why) {
        if (op.dropped)
            op.dropped(why);
        return false;
    };
    if (m_shutdown && !op.survivesClose)
        return drop(DropReason::Closing);
    if (!op.anyUnit && (op.arrival != m_facts.arrival || (op.unitThere && m_unitLeft))) {
        // Asked of a unit that has left since: whatever is there now gets
        // nothing meant for another.
        m_debug.append(QStringLiteral("%1 dropped: the unit it was meant for has left.\r\n").arg(op.name));
        return drop(DropReason::UnitLeft);
    }
    if (op.wanted && !op.wanted())
        return false;
    return true;
}

void UnitSession::Drain()
{
    m_running = true;
    m_opDepth = EventWait::Depth();
    bool announced = false;
    while (!m_queue.empty()) {
        Operation op = std::move(m_queue.front());
        m_queue.pop_front();
        if (!Runnable(op))
            continue;
        m_current = op.name;
        m_currentWhat = ShownWhat(op);
        m_currentSurvivesClose = op.survivesClose;
        m_opArrival = m_facts.arrival;
        announced = true;
        m_stopAsked = false;
        Q_EMIT BusyChanged(true, m_currentWhat);
        op.run();
    }
    m_stopAsked = false;
    m_current.clear();
    m_currentWhat.clear();
    m_running = false;
    if (announced)
        Q_EMIT BusyChanged(false, QString());
}

void UnitSession::StopWaiting(int quietMs)
{
    if (!m_running)
        return;
    m_stopAsked = true;
    m_stopQuietMs = qMax(0, quietMs);
    // A wait going on looks at once; one whose unit has not been quiet long
    // enough yet looks again at the timer's next tick.
    EventWait::Wake();
}

bool UnitSession::StopDue(qint64 quietMs) const
{
    return m_stopAsked && quietMs >= m_stopQuietMs;
}

void UnitSession::BeginWait(int textId, int limitMs)
{
    m_waitTextId = textId;
    m_waitLimitMs = limitMs;
    m_waitShownSeconds = -1;
    m_waitClock.start();
    m_quiet.start();
    m_waitTimer->start();
}

void UnitSession::EndWait()
{
    m_waitTimer->stop();
    m_waitTextId = 0;
    // The status line says again what the operation does.
    if (m_waitShownSeconds >= 0 && m_running)
        Q_EMIT BusyChanged(true, m_currentWhat);
    m_waitShownSeconds = -1;
}

void UnitSession::WaitTick()
{
    if (m_waitTextId == 0) {
        m_waitTimer->stop();
        return;
    }
    // Waits that end on time passing without news (STOP after a quiet
    // moment, a unit that stays silent) look again.
    EventWait::Wake();
    // A unit that answers at once never shows it; after a second the
    // operator learns what the program waits for and how long it may take.
    const int seconds = static_cast<int>(m_waitClock.elapsed() / 1000);
    if (seconds < 1 || seconds == m_waitShownSeconds || !m_running)
        return;
    m_waitShownSeconds = seconds;
    const int limit = (m_waitLimitMs + 999) / 1000;
    Q_EMIT BusyChanged(true, Txt(m_waitTextId).arg(m_currentWhat).arg(seconds).arg(limit));
}

void UnitSession::Drop(const QString &name)
{
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (it->name == name)
            it = m_queue.erase(it);
        else
            ++it;
    }
}

void UnitSession::Shutdown()
{
    m_shutdown = true;
    std::vector<Operation> dropped;
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (!it->survivesClose) {
            dropped.push_back(std::move(*it));
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
    // Told after the queue is settled: an asker may queue its last words
    // (ending live pictures) as work that survives the close.
    for (Operation &op : dropped)
        if (op.dropped && !(op.owned && !op.owner))
            op.dropped(DropReason::Closing);
}

// ------------------------------------------------------------------ exchanges

UnitSession::Access UnitSession::MayExchange(const char *what)
{
    if (!m_running || InOperation())
        return Access::Allowed;
    // An event handled while the running operation waits tried to talk to
    // the unit directly: that would cut into the running exchange.
    m_debug.append(QStringLiteral("%1 refused: \"%2\" is still talking to the unit.\r\n")
                       .arg(QLatin1String(what), m_current));
    return Access::Refused;
}

CommandResult UnitSession::Exchange(const QString &command, bool quiet, int replyTimeoutMs)
{
    if (MayExchange("A command") == Access::Refused)
        return CommandResult::NotSent(CommandResult::Status::Cancelled);
    if (!m_running) {
        // A lone command is an operation of its own.
        CommandResult result;
        Run(command, [&] { result = Exchange(command, quiet, replyTimeoutMs); });
        return result;
    }
    if (m_shutdown && !m_currentSurvivesClose)
        return CommandResult::NotSent(CommandResult::Status::Cancelled);
    if (m_opArrival != m_facts.arrival) {
        // The unit this operation began with has gone; whatever is there now
        // gets nothing meant for it.
        CommandResult left;
        left.status = CommandResult::Status::UnitLeft;
        return left;
    }
    if (m_link->connected() && m_link->mode() == UnitMode::None) {
        // A device whose endpoints match no unit may take a command on a pipe
        // it happens to have but never answers it: waiting for each reply
        // would hold the program for minutes.
        if (!quiet)
            m_debug.append(Txt(443).arg(command) + QStringLiteral("\r\n"));
        return CommandResult::NotSent(CommandResult::Status::NoUnit);
    }
    if (m_stopAsked && m_stopQuietMs == 0)
        return CommandResult::NotSent(CommandResult::Status::Cancelled);
    BeginWait(700, replyTimeoutMs >= 0 ? replyTimeoutMs : m_link->CommandTimeoutMs);
    const CommandResult result = m_link->DownLoadCommand(command, quiet, replyTimeoutMs);
    EndWait();
    if (m_facts.TakeReply(command, result, QDateTime::currentDateTime()))
        Q_EMIT FactsChanged();
    return result;
}

CommandResult UnitSession::Command(const QString &command)
{
    return Exchange(command, false);
}

CommandResult UnitSession::StopCommand(const QString &command, int replyTimeoutMs)
{
    // Sent also while the window closes: it leaves the unit at rest.
    const bool shutdown = m_shutdown;
    m_shutdown = false;
    const CommandResult result = Exchange(command, false, replyTimeoutMs);
    m_shutdown = shutdown;
    return result;
}

CommandResult UnitSession::QuietCommand(const QString &command)
{
    return Exchange(command, true);
}

CommandResult UnitSession::AwaitReply(int timeoutMs)
{
    if (MayExchange("Waiting for a report") == Access::Refused)
        return CommandResult::NotSent(CommandResult::Status::Cancelled);
    if (m_running && m_opArrival != m_facts.arrival) {
        CommandResult left;
        left.status = CommandResult::Status::UnitLeft;
        return left;
    }
    return m_link->AwaitReply(timeoutMs);
}

FileInResult UnitSession::RequestFileIn(const QString &command, FileInEnd end, int timeoutMs, qint64 maxBytes,
                                        const QString &receiveFile, bool whole)
{
    FileInResult r;
    if (MayExchange("A transfer") == Access::Refused) {
        r.status = FileInResult::Status::Cancelled;
        return r;
    }
    if (!m_running) {
        Run(command, [&] { r = RequestFileIn(command, end, timeoutMs, maxBytes, receiveFile, whole); });
        return r;
    }
    bool done = false;
    bool tooLarge = false;
    const QMetaObject::Connection take = connect(m_link.get(), &DeviceLink::FileDataReceived, this,
        [&](const QByteArray &data) {
            if (done)
                return;
            if (r.data.size() + data.size() > maxBytes) {
                tooLarge = true;
                done = true;
            } else {
                r.data.append(data);
                done = end == FileInEnd::FirstBuffer || data.size() < DeviceLink::FileInBufSize;
            }
            EventWait::Wake();
        });
    const QString defaultFile = m_link->ReceiveFilePath();
    m_link->SetReceiveFile(receiveFile);
    const quint64 removals = m_link->removals();
    QElapsedTimer started;
    started.start();
    r.command = Exchange(command, false, whole ? qMin(timeoutMs, m_link->CommandTimeoutMs) : -1);
    const bool sent = r.command.status != CommandResult::Status::NoUnit
        && r.command.status != CommandResult::Status::Cancelled;
    const int dataWaitMs = whole ? static_cast<int>(qMax<qint64>(0, timeoutMs - started.elapsed())) : timeoutMs;
    // A unit that did not answer the request and sends nothing at all
    // after the time-out has stopped answering: its data is not waited for
    // in full too. A late reply or any data shows it is still there.
    const bool unanswered = r.command.status == CommandResult::Status::TimedOut && r.data.isEmpty() && !done;
    if (sent && m_link->removals() == removals) {
        BeginWait(701, dataWaitMs);
        EventWait::Until([&] {
            const bool silent = unanswered && m_link->ReplyQuietMs() >= unansweredDataWaitMs
                && m_quiet.elapsed() >= unansweredDataWaitMs;
            return done || m_link->removals() != removals || StopDue(m_quiet.elapsed()) || silent;
        }, dataWaitMs);
        EndWait();
    }
    disconnect(take);
    // Later data (a late transfer, live pictures) goes to the default
    // receive file again, never into something saved.
    m_link->SetReceiveFile(defaultFile);

    if (tooLarge)
        r.status = FileInResult::Status::TooLarge;
    else if (done)
        r.status = FileInResult::Status::Complete;
    else if (r.command.status == CommandResult::Status::Cancelled || (sent && StopDue(m_quiet.elapsed())))
        r.status = FileInResult::Status::Cancelled;
    else if (!sent)
        r.status = FileInResult::Status::NoUnit;
    else if (m_link->removals() != removals || r.command.status == CommandResult::Status::UnitLeft)
        r.status = FileInResult::Status::UnitLeft;
    else
        r.status = FileInResult::Status::TimedOut;
    return r;
}

bool UnitSession::RestartFileIn()
{
    if (MayExchange("Restarting the picture pipe") == Access::Refused)
        return false;
    if (m_link->mode() != UnitMode::Zk4500s || !m_link->connected())
        return false;
    m_link->StartFileReading();
    return m_link->fileInActive();
}

bool UnitSession::SendFile(const QByteArray &data, int timeoutMs)
{
    if (MayExchange("A file transfer") == Access::Refused)
        return false;
    if (m_shutdown && !m_currentSurvivesClose)
        return false;
    if (m_running && m_opArrival != m_facts.arrival)
        return false;
    return m_link->SendFile(data, timeoutMs);
}

bool UnitSession::BootFileAwaited() const
{
    return m_link->BootFileAwaited();
}

void UnitSession::ChooseBootFile(const QString &fileName)
{
    m_link->ChooseBootFile(fileName);
}

int UnitSession::commandTimeoutMs() const
{
    return m_link->CommandTimeoutMs;
}

void UnitSession::setCommandTimeoutMs(int ms)
{
    m_link->CommandTimeoutMs = ms;
}

void UnitSession::setQv3PauseMs(int ms)
{
    m_link->Qv3PauseMs = ms;
}

void UnitSession::setSettleMs(int ms, int limitMs)
{
    m_link->SettleMs = ms;
    m_link->SettleLimitMs = limitMs;
}

bool UnitSession::AwaitReturn(UnitMode expected, int timeoutMs)
{
    if (!m_running || !InOperation())
        return false;
    bool arrived = false;
    const auto arrival = connect(this, &UnitSession::UnitArrived, this, [&arrived] {
        arrived = true;
        EventWait::Wake();
    });
    const bool back = EventWait::Until([&] { return arrived && connected() && this->mode() == expected; }, timeoutMs);
    disconnect(arrival);
    if (!back)
        return false;
    // The unit that restarted is the one this operation goes on with.
    m_opArrival = m_facts.arrival;
    return true;
}
