#pragma once

#include "device/UsbId.h"
#include "device/sim/SimTypes.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct _UMockdevTestbed;
class EmuUsbDevice;
class SimUnit;

// The simulated unit on an emulated USB bus: umockdev presents it to libusb
// as a real device with the model's endpoints, and its answers come from
// the same SimUnit as on the in-process bus. Needs umockdev's preload in the
// process (EmuPreload). Delays, removal and restart are played on a worker
// thread, so the bus also serves a child process while this one waits.
class UsbEmulator
{
public:
    explicit UsbEmulator(const SimOptions &options, UsbId id = UsbId::Default());
    // A further unit on the bus of another emulator, plugged into port
    // (2, 3, ...): it appears as "1-<port>" beside the first one's "1-1".
    UsbEmulator(const SimOptions &options, UsbId id, UsbEmulator &sameBus, int port);
    ~UsbEmulator();

    // Empty when the testbed is up.
    QString error() const { return m_error; }
    UsbId id() const { return m_id; }

    // Plug the unit in (powering it up) or pull it out, as a user would.
    void PlugIn();
    void Unplug();
    bool present();

    // Runs f on the unit while the bus is held still.
    void WithUnit(const std::function<void(SimUnit &)> &f);
    // Changes the permissions of the present unit's device node, as a
    // missing udev rule would leave them.
    bool SetNodeMode(unsigned mode);
    // usbdevfs ioctls answered so far.
    long ioctls();

private:
    enum class Step { Data, Remove, Restart, Arrive };
    struct Planned
    {
        Step step;
        uint8_t endpoint;
        QByteArray data;
        bool partial;
        int delayMs;
        int generation;
    };

    void Start(const SimOptions &options);
    void Arrive();
    void Leave();
    void HostWrite(uint8_t endpoint, const QByteArray &data);
    void Plan(Step step, const SimAction &action, int delayMs);
    void Run();

    UsbId m_id;
    QString m_error;
    std::unique_ptr<SimUnit> m_unit;
    _UMockdevTestbed *m_testbed = nullptr;
    QByteArray m_root;
    // m_lock guards the unit, the devices and the plan; m_busLock keeps
    // arrivals and removals in order.
    std::mutex m_lock;
    std::mutex m_busLock;
    std::condition_variable m_wake;
    std::thread m_worker;
    bool m_stop = false;
    std::multimap<std::chrono::steady_clock::time_point, Planned> m_plan;
    std::vector<std::unique_ptr<EmuUsbDevice>> m_devices;
    EmuUsbDevice *m_current = nullptr;
    bool m_present = false;
    int m_generation = 0;
    int m_port = 1;
    int m_devnum = 1;
    QByteArray m_sysPath;
    QByteArray m_devNode;
};
