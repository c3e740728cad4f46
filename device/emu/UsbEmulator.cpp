/*
 * Runs an emulated unit on a umockdev testbed. A SimUnit decides how the unit behaves, while the
 * current EmuUsbDevice answers the host's ioctls. Host writes reach the SimUnit through HostWrite,
 * and its reactions either go straight back as IN data or wait in m_plan until due. A worker
 * thread carries out the plan: delayed data, removals and restarts through Leave and Arrive.
 */
#include "device/emu/UsbEmulator.h"

#include "device/emu/EmuDescriptors.h"
#include "device/emu/EmuUsbDevice.h"
#include "device/sim/SimUnit.h"

#include <umockdev.h>

#include <QDir>
#include <sys/stat.h>

namespace {
QByteArray SysPath(int port)
{
    return "/devices/pci0000:00/0000:00:14.0/usb1/1-" + QByteArray::number(port);
}
}

UsbEmulator::UsbEmulator(const SimOptions &options, UsbId id)
    : m_id(id)
    , m_unit(std::make_unique<SimUnit>(options))
{
    m_testbed = umockdev_testbed_new();
    if (!m_testbed) {
        m_error = QStringLiteral("umockdev could not create a testbed");
        return;
    }
    gchar *root = umockdev_testbed_get_root_dir(m_testbed);
    m_root = root;
    g_free(root);
    Start(options);
}

// Shares another emulator's testbed, so both units sit on one bus at different ports. Device
// numbers start at port * 16, so port 2's first arrival is device 033.
UsbEmulator::UsbEmulator(const SimOptions &options, UsbId id, UsbEmulator &sameBus, int port)
    : m_id(id)
    , m_unit(std::make_unique<SimUnit>(options))
    , m_port(port)
    // Device numbers of different ports never meet.
    , m_devnum(port * 16)
{
    if (!sameBus.m_testbed) {
        m_error = sameBus.m_error;
        return;
    }
    m_testbed = static_cast<UMockdevTestbed *>(g_object_ref(sameBus.m_testbed));
    m_root = sameBus.m_root;
    Start(options);
}

void UsbEmulator::Start(const SimOptions &options)
{
    m_worker = std::thread([this] { Run(); });
    // With the "absent" flag, the unit starts unplugged and waits for PlugIn.
    if (!options.flag(QStringLiteral("absent")))
        Arrive();
}

UsbEmulator::~UsbEmulator()
{
    {
        // The worker is stopped and joined before Leave, so no planned step runs while the unit
        // and testbed are torn down.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    Leave();
    if (m_testbed)
        g_object_unref(m_testbed);
    m_devices.clear();
}

bool UsbEmulator::present()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_present;
}

long UsbEmulator::ioctls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    long n = 0;
    for (const auto &device : m_devices)
        n += device->ioctls();
    return n;
}

bool UsbEmulator::SetNodeMode(unsigned mode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The node lives under the testbed root. This fails while no unit is present.
    return m_present && chmod((m_root + m_devNode).constData(), static_cast<mode_t>(mode)) == 0;
}

void UsbEmulator::WithUnit(const std::function<void(SimUnit &)> &f)
{
    std::lock_guard<std::mutex> guard(m_lock);
    f(*m_unit);
}

void UsbEmulator::PlugIn()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // PowerUp runs only for a real plug-in; Arrive checks presence again under its own locks.
        if (m_present)
            return;
        m_unit->PowerUp();
    }
    Arrive();
}

void UsbEmulator::Unplug()
{
    Leave();
}

void UsbEmulator::Arrive()
{
    if (!m_testbed)
        return;
    // m_busLock keeps Arrive and Leave from interleaving their testbed changes, and it is always
    // taken before m_lock.
    std::lock_guard<std::mutex> bus(m_busLock);
    EmuIdentity identity;
    QByteArray node;
    EmuUsbDevice *device = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_present)
            return;
        identity.id = m_id;
        identity.endpoints = m_unit->Endpoints();
        identity.product = SimModelName(m_unit->Model());
        identity.serial = m_unit->options().value(QStringLiteral("usb-serial"));
        // A real unit comes back with a new device number after each arrival.
        ++m_devnum;
        node = "/dev/bus/usb/001/" + QByteArray::number(m_devnum).rightJustified(3, '0');
        // The device's writes call back into HostWrite, on umockdev's thread with m_lock held.
        auto owned = std::make_unique<EmuUsbDevice>(m_lock, identity,
                                                    [this](uint8_t endpoint, const QByteArray &data) { HostWrite(endpoint, data); });
        device = owned.get();
        m_devices.push_back(std::move(owned));
        m_current = device;
        m_present = true;
        // A new generation voids every step planned before this arrival.
        ++m_generation;
        m_sysPath = "/sys" + SysPath(m_port);
        m_devNode = node;
    }
    // Testbed calls run outside m_lock, which the device's ioctl handler takes on umockdev's
    // thread.
    QDir().mkpath(QString::fromLocal8Bit(m_root + "/dev/bus/usb/001"));
    GError *error = nullptr;
    QString why;
    // The node and its ioctl handler exist before the record is added. Any failure is kept in
    // m_error, yet the unit still counts as present.
    if (!device->CreateNode(m_root + node, &why)) {
        m_error = why;
    } else if (!umockdev_testbed_attach_ioctl(m_testbed, node.constData(), device->handler(), &error)) {
        m_error = QStringLiteral("umockdev cannot emulate %1: %2").arg(QString::fromLatin1(node), QString::fromUtf8(error->message));
        g_clear_error(&error);
    } else if (!umockdev_testbed_add_from_string(m_testbed, EmuDescriptors::Record(identity, SysPath(m_port), 1, m_devnum).constData(), &error)) {
        m_error = QStringLiteral("umockdev cannot add the unit: %1").arg(QString::fromUtf8(error->message));
        g_clear_error(&error);
    }
}

void UsbEmulator::Leave()
{
    if (!m_testbed)
        return;
    std::lock_guard<std::mutex> bus(m_busLock);
    QByteArray sysPath;
    QByteArray node;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_present)
            return;
        m_present = false;
        ++m_generation;
        // URBs in flight end with ENODEV before the record and node disappear.
        m_current->Disconnect();
        m_current = nullptr;
        sysPath = m_sysPath;
        node = m_devNode;
    }
    umockdev_testbed_uevent(m_testbed, sysPath.constData(), "remove");
    umockdev_testbed_remove_device(m_testbed, sysPath.constData());
    umockdev_testbed_detach_ioctl(m_testbed, node.constData(), nullptr);
}

void UsbEmulator::HostWrite(uint8_t endpoint, const QByteArray &data)
{
    // Called with m_lock held, on umockdev's worker thread.
    if (!m_present)
        return;
    // Each reaction waits for the latency plus its own delay. With latency 0 and delay 0 data goes
    // out at once; with latency 5 it is planned 5 ms later.
    const int latency = m_unit->options().latencyMs;
    for (const SimAction &action : m_unit->HostWrite(endpoint, data)) {
        const int delay = latency + action.delayMs;
        switch (action.kind) {
        case SimAction::In:
            // IN data goes straight to the device only when it has no delay and a device is
            // present; otherwise it waits in the plan.
            if (delay <= 0 && m_current)
                m_current->PushIn(action.endpoint, action.data, action.partial);
            else
                Plan(Step::Data, action, delay);
            break;
        case SimAction::Remove:
            Plan(Step::Remove, action, delay);
            break;
        case SimAction::Restart:
            Plan(Step::Restart, action, delay);
            break;
        }
    }
}

void UsbEmulator::Plan(Step step, const SimAction &action, int delayMs)
{
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, delayMs));
    // Each step records the generation it was planned in, so Run drops it if the unit has left
    // since.
    m_plan.emplace(due, Planned{step, action.endpoint, action.data, action.partial, action.delayMs, m_generation});
    m_wake.notify_all();
}

void UsbEmulator::Run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stop) {
        if (m_plan.empty()) {
            m_wake.wait(lock);
            continue;
        }
        // The front step is waited for until it is due. A notify from Plan or the destructor wakes
        // the wait early, and the loop looks again.
        const auto due = m_plan.begin()->first;
        if (std::chrono::steady_clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        const Planned planned = m_plan.begin()->second;
        m_plan.erase(m_plan.begin());
        // A unit that left since sends nothing it had planned before.
        if (planned.generation != m_generation)
            continue;
        switch (planned.step) {
        case Step::Data:
            if (m_current)
                m_current->PushIn(planned.endpoint, planned.data, planned.partial);
            break;
        case Step::Remove:
            // m_lock is released because Leave and Arrive take m_busLock first and then m_lock.
            lock.unlock();
            Leave();
            lock.lock();
            break;
        case Step::Restart: {
            lock.unlock();
            Leave();
            lock.lock();
            // Comes back after the delay as whatever it restarts as.
            SimAction arrive;
            // This step is planned after Leave, so it carries the new generation and is kept. It
            // runs at least 1 ms later.
            Plan(Step::Arrive, arrive, qMax(1, planned.delayMs));
            break;
        }
        case Step::Arrive:
            if (!m_present) {
                m_unit->PowerUp();
                lock.unlock();
                Arrive();
                lock.lock();
            }
            break;
        }
    }
}
