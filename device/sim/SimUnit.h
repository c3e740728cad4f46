#pragma once

#include "device/sim/SimResponder.h"
#include "device/sim/SimTypes.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>
#include <random>

class SimModule;

// The simulated unit: its state and its answer to every command, with no
// transport of its own. A transport (in-process or an emulated USB bus)
// hands it what the host writes and plays back the actions it returns.
// Not thread-safe: a transport on another thread holds a lock around it.
class SimUnit
{
public:
    using CommandHandler = std::function<void(const QByteArray &command, SimResponder &out)>;
    using DataHandler = std::function<void(const QByteArray &data, SimResponder &out)>;

    explicit SimUnit(const SimOptions &options);
    ~SimUnit();

    const SimOptions &options() const { return m_options; }
    SimModel Model() const { return m_model; }
    // The model the unit comes back as after its next restart.
    void SetModelAfterRestart(SimModel model) { m_nextModel = model; }
    SimModel NextModel() const { return m_nextModel; }
    // Called by the transport when the unit powers up again after a restart.
    void PowerUp();

    // Endpoint addresses the unit presents, IN and OUT.
    std::vector<uint8_t> Endpoints() const;
    static std::vector<uint8_t> EndpointsOf(SimModel model);
    uint8_t ReplyEndpoint() const { return m_model == SimModel::QV3Boot ? 0x81 : 0x82; }
    uint8_t CommandEndpoint() const;

    // The host wrote one bulk transfer to an OUT endpoint.
    std::vector<SimAction> HostWrite(uint8_t endpoint, const QByteArray &data);

    // Commands: the handler with the longest matching prefix answers (of
    // equal ones, the one added last).
    void AddCommand(const QByteArray &prefix, CommandHandler handler);
    // Data on the file-out (0x04) or download (0x06) pipe.
    void AddDataHandler(uint8_t endpoint, DataHandler handler);

    // Faults played from now on, as --sim-fault gives them at start.
    void AddFault(const SimFault &fault) { m_options.faults.push_back(fault); }
    void ClearFaults() { m_options.faults.clear(); }
    // How long every reply takes from now on, as --sim-latency gives it at start.
    void SetLatencyMs(int ms) { m_options.latencyMs = ms; }

    // The unit's clock, which runs with the workstation's but from where it was set.
    QDateTime Now() const;
    void SetClock(const QDateTime &unitTime);
    // Tests fix the workstation time the clock runs from.
    void SetHostClock(std::function<QDateTime()> clock) { m_hostClock = std::move(clock); }

    std::mt19937 &Random() { return m_random; }

    // The last host writes, oldest first (endpoint, bytes), for tests and the debug trace.
    const std::vector<std::pair<uint8_t, QByteArray>> &Received() const { return m_received; }
    // Of those, the commands on this model's command pipe, as text.
    QStringList ReceivedCommands() const;
    void ClearReceived() { m_received.clear(); }

    template<typename T>
    T *Module() const
    {
        for (const auto &m : m_modules)
            if (auto *t = dynamic_cast<T *>(m.get()))
                return t;
        return nullptr;
    }

    bool SaveState() const;
    bool LoadState();

    // The command text of a 128-byte frame: trailing blanks removed.
    static QByteArray CommandText(const QByteArray &frame);

private:
    // True when a fault answered in place of the unit; *delayMs is added
    // to whatever the unit answers.
    bool ApplyFault(const QByteArray &command, SimResponder &out, int *delayMs);

    SimOptions m_options;
    SimModel m_model;
    SimModel m_nextModel;
    qint64 m_clockOffsetSecs = 0;
    std::function<QDateTime()> m_hostClock;
    std::mt19937 m_random;
    std::vector<std::pair<QByteArray, CommandHandler>> m_commands;
    std::vector<std::pair<uint8_t, DataHandler>> m_dataHandlers;
    std::vector<std::unique_ptr<SimModule>> m_modules;
    std::vector<std::pair<uint8_t, QByteArray>> m_received;
};
