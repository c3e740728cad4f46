#pragma once

#include "device/UsbBackend.h"
#include "device/sim/SimTypes.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>
#include <map>
#include <memory>

class SimUnit;
class SimDevice;
class SimPipe;

// The simulated unit on an in-process bus: the unit's actions are played
// back through timers on the GUI thread, with the reply latency added.
class SimBus : public QObject
{
    Q_OBJECT
public:
    explicit SimBus(const SimOptions &options, const QString &place = QStringLiteral("1-1"), QObject *parent = nullptr);
    ~SimBus() override;

    SimUnit &unit() { return *m_unit; }
    bool present() const { return m_present; }
    // Where the unit is plugged in, as the kernel names it ("1-2").
    QString place() const { return m_place; }
    // Told (later, from the event loop) whenever the unit arrives or leaves.
    std::function<void()> PresenceChanged;

    // Plug the unit in or pull it out, as a user would.
    void PlugIn();
    void Unplug();

    // Used by the device and pipe instances.
    void HostWrite(uint8_t endpoint, const QByteArray &data);
    bool HasEndpoint(uint8_t endpoint) const;
    // Next transfer waiting on an IN endpoint; false when none. *partial
    // tells a transfer that was cut off (SimAction::partial).
    bool TakeIn(uint8_t endpoint, QByteArray *data, bool *partial = nullptr);
    void Attach(SimDevice *device);
    void Detach(SimDevice *device);
    void Attach(SimPipe *pipe);
    void Detach(SimPipe *pipe);
    int generation() const { return m_generation; }

private:
    void Schedule(const SimAction &action, int delayMs);
    void RunDue();
    void Apply(const SimAction &action);
    void Leave();
    void Arrive();

    void TellPresence();

    std::unique_ptr<SimUnit> m_unit;
    QString m_place;
    bool m_present = true;
    int m_generation = 0;
    QMap<uint8_t, QList<QPair<QByteArray, bool>>> m_inQueue;
    QList<SimDevice *> m_devices;
    QList<SimPipe *> m_pipes;
    QElapsedTimer m_clock;
    QTimer m_timer;
    // Due time in ms; ties keep their order.
    std::multimap<qint64, std::pair<int, SimAction>> m_due;
};

// One simulated unit, or several on ports 1-1, 1-2, ... of one bus.
class SimBackend : public UsbBackend
{
public:
    explicit SimBackend(const SimOptions &options);
    ~SimBackend() override;
    std::unique_ptr<UsbDevice> CreateDevice() override;
    std::unique_ptr<UsbPipe> CreatePipe() override;
    QList<AttachedUnit> Units() override;
    void SelectUnit(const QString &place) override;

    // The selected unit's place on the bus (the first unit without a choice).
    SimBus &bus() { return *m_selected; }
    // The unit at place; nullptr when no unit is plugged in there.
    SimBus *busAt(const QString &place);
    int count() const { return static_cast<int>(m_buses.size()); }
    SimBus &busNumber(int index) { return *m_buses.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<SimBus>> m_buses;
    // A port with nothing plugged in, for a place no unit is at.
    std::unique_ptr<SimBus> m_empty;
    SimBus *m_selected = nullptr;
};
