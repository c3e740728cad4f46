/*
 * Simulates USB buses in-process. Each SimBus holds one SimUnit. The actions a host write produces
 * go into a due-time queue, tagged with the bus generation at the time they were scheduled. One
 * single-shot timer fires for the earliest entry, and only entries from the current generation are
 * applied. An In action fills a per-endpoint queue and wakes the pipes on that endpoint. Leaving
 * or arriving bumps the generation, clears the queues, notifies pipes and devices, and posts
 * PresenceChanged. SimBackend makes one bus per model (at least one), forwards their presence
 * changes as BusChanged, and builds devices and pipes against the selected bus.
 */
#include "device/sim/SimBackend.h"

#include "device/sim/SimPipe.h"
#include "device/sim/SimUnit.h"

// The unit starts absent when the options carry the "absent" flag, which is how an empty port is
// built.
SimBus::SimBus(const SimOptions &options, const QString &place, QObject *parent)
    : QObject(parent)
    , m_unit(std::make_unique<SimUnit>(options))
    , m_place(place)
    , m_present(!options.flag(QStringLiteral("absent")))
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SimBus::RunDue);
}

SimBus::~SimBus() = default;

void SimBus::Attach(SimDevice *device) { m_devices.append(device); }
void SimBus::Detach(SimDevice *device) { m_devices.removeAll(device); }
void SimBus::Attach(SimPipe *pipe) { m_pipes.append(pipe); }
void SimBus::Detach(SimPipe *pipe) { m_pipes.removeAll(pipe); }

bool SimBus::HasEndpoint(uint8_t endpoint) const
{
    if (!m_present)
        return false;
    for (uint8_t ep : m_unit->Endpoints())
        if (ep == endpoint)
            return true;
    return false;
}

void SimBus::HostWrite(uint8_t endpoint, const QByteArray &data)
{
    // Writes to an absent unit are dropped, so they schedule nothing.
    if (!m_present)
        return;
    const int latency = m_unit->options().latencyMs;
    for (const SimAction &action : m_unit->HostWrite(endpoint, data))
        Schedule(action, latency + action.delayMs);
}

bool SimBus::TakeIn(uint8_t endpoint, QByteArray *data, bool *partial)
{
    // QMap::operator[] creates an empty queue for an endpoint never seen before, so an unknown
    // endpoint simply reports nothing waiting.
    QList<QPair<QByteArray, bool>> &queue = m_inQueue[endpoint];
    if (queue.isEmpty())
        return false;
    const QPair<QByteArray, bool> transfer = queue.takeFirst();
    *data = transfer.first;
    if (partial)
        *partial = transfer.second;
    return true;
}

void SimBus::Schedule(const SimAction &action, int delayMs)
{
    // Negative delays are clamped to now. Equal due times keep their insertion order in the
    // multimap.
    const qint64 due = m_clock.elapsed() + qMax(0, delayMs);
    m_due.emplace(due, std::make_pair(m_generation, action));
    const qint64 first = m_due.begin()->first;
    // The timer is re-armed for the earliest entry, not the new one, so a later action never
    // delays an earlier one. For example, with one entry due at 50 ms and a new one at 200 ms, the
    // timer still fires at 50 ms.
    m_timer.start(static_cast<int>(qMax<qint64>(0, first - m_clock.elapsed())));
}

void SimBus::RunDue()
{
    const qint64 now = m_clock.elapsed();
    while (!m_due.empty() && m_due.begin()->first <= now) {
        const auto entry = m_due.begin()->second;
        // The entry is erased before Apply runs, so the loop always moves forward even when Apply
        // schedules more.
        m_due.erase(m_due.begin());
        // A unit that left since sends nothing it had planned before.
        if (entry.first == m_generation)
            Apply(entry.second);
    }
    if (!m_due.empty())
        m_timer.start(static_cast<int>(qMax<qint64>(0, m_due.begin()->first - m_clock.elapsed())));
}

void SimBus::Apply(const SimAction &action)
{
    switch (action.kind) {
    case SimAction::In:
        if (!m_present)
            return;
        // Each transfer keeps its partial flag, which TakeIn hands back together with the data.
        m_inQueue[action.endpoint].append(qMakePair(action.data, action.partial));
        for (SimPipe *pipe : m_pipes)
            if (pipe->endpoint() == action.endpoint)
                pipe->DataWaiting();
        break;
    case SimAction::Remove:
        Leave();
        break;
    case SimAction::Restart: {
        // Leave bumps the generation first. The captured value therefore matches only as long as
        // no other leave or arrival happens during the delay.
        Leave();
        SimAction arrive;
        arrive.kind = SimAction::Restart;
        // Comes back after the delay as whatever it restarts as.
        const int generation = m_generation;
        // The delay is at least 1 ms. The unit powers up and arrives only if it is still absent
        // and still in that same generation.
        QTimer::singleShot(qMax(1, action.delayMs), this, [this, generation] {
            if (generation == m_generation && !m_present) {
                m_unit->PowerUp();
                Arrive();
            }
        });
        break;
    }
    }
}

void SimBus::Leave()
{
    if (!m_present)
        return;
    m_present = false;
    ++m_generation;
    m_inQueue.clear();
    // The loops walk copies of the lists, so a pipe or device that detaches itself while being
    // notified does not change the list being iterated.
    for (SimPipe *pipe : QList<SimPipe *>(m_pipes))
        pipe->UnitGone();
    for (SimDevice *device : QList<SimDevice *>(m_devices))
        device->NotifyRemoval();
    TellPresence();
}

void SimBus::TellPresence()
{
    // The notice is posted through the event loop, so the listener never runs inside a caller's
    // write or action.
    QTimer::singleShot(0, this, [this] {
        if (PresenceChanged)
            PresenceChanged();
    });
}

void SimBus::Arrive()
{
    if (m_present)
        return;
    m_present = true;
    // Arriving also starts a new generation, so actions planned before an unplug stay discarded
    // after a replug.
    ++m_generation;
    m_inQueue.clear();
    for (SimDevice *device : QList<SimDevice *>(m_devices))
        device->NotifyArrival();
    TellPresence();
}

void SimBus::PlugIn()
{
    // The unit is powered up before the arrival is announced, so listeners see it already in its
    // start state.
    m_unit->PowerUp();
    Arrive();
}

void SimBus::Unplug()
{
    Leave();
}

SimBackend::SimBackend(const SimOptions &options)
{
    // With no models listed there is still one unit. Places are numbered from 1, giving "1-1",
    // "1-2" and so on.
    const int units = qMax<int>(1, static_cast<int>(options.models.size()));
    for (int i = 0; i < units; ++i) {
        auto bus = std::make_unique<SimBus>(options.ForUnit(i), QStringLiteral("1-%1").arg(i + 1));
        bus->PresenceChanged = [this] {
            if (BusChanged)
                BusChanged();
        };
        m_buses.push_back(std::move(bus));
    }
    m_selected = m_buses.front().get();
}

SimBackend::~SimBackend() = default;

std::unique_ptr<UsbDevice> SimBackend::CreateDevice()
{
    return std::make_unique<SimDevice>(*m_selected);
}

std::unique_ptr<UsbPipe> SimBackend::CreatePipe()
{
    return std::make_unique<SimPipe>(*m_selected);
}

SimBus *SimBackend::busAt(const QString &place)
{
    for (const auto &bus : m_buses)
        if (bus->place() == place)
            return bus.get();
    return nullptr;
}

QList<AttachedUnit> SimBackend::Units()
{
    QList<AttachedUnit> units;
    for (const auto &bus : m_buses) {
        // Buses whose unit is absent are left out, so the list shows only units that are plugged
        // in.
        if (!bus->present())
            continue;
        AttachedUnit unit;
        unit.place = bus->place();
        unit.mode = AttachedUnit::ModeOf(bus->unit().Endpoints());
        // Like the units in the field, the simulated one has no serial
        // string in its USB descriptor: its number is asked for.
        units << unit;
    }
    return units;
}

void SimBackend::SelectUnit(const QString &place)
{
    UsbBackend::SelectUnit(place);
    // An empty place selects the first bus again.
    if (place.isEmpty()) {
        m_selected = m_buses.front().get();
        return;
    }
    m_selected = busAt(place);
    if (!m_selected) {
        // An unknown place gets one lazily made bus that is always absent. That bus is reused for
        // every unknown place and keeps the place it was first made for.
        if (!m_empty) {
            SimOptions nothing;
            nothing.values.insert(QStringLiteral("absent"), QString());
            m_empty = std::make_unique<SimBus>(nothing, place);
        }
        m_selected = m_empty.get();
    }
}
