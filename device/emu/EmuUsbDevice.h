#pragma once

#include "device/emu/EmuDescriptors.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;
struct _UMockdevIoctlData;

// One emulated unit on the bus, from its arrival to its removal: answers the
// usbdevfs ioctls that libusb sends to its device node. The node is a FIFO
// kept full, so polling it says "writable" (usbfs: a URB can be reaped)
// exactly while a finished URB waits. Every call runs with the emulator's
// lock held; ioctls arrive on umockdev's worker thread.
class EmuUsbDevice
{
public:
    using HostWrite = std::function<void(uint8_t endpoint, const QByteArray &data)>;

    EmuUsbDevice(std::mutex &lock, const EmuIdentity &identity, HostWrite hostWrite);
    ~EmuUsbDevice();

    bool CreateNode(const QByteArray &path, QString *error);
    _UMockdevIoctlBase *handler() const { return m_handler; }

    // IN data of one unit transfer, handed to the host's IN URBs as a byte
    // stream. A partial transfer never ends: only the URBs it fills complete.
    void PushIn(uint8_t endpoint, const QByteArray &data, bool partial = false);
    // The unit left: URBs in flight end with "no device", later ioctls fail.
    void Disconnect();
    long ioctls() const { return m_ioctls; }

    // From umockdev's worker thread.
    bool Handle(_UMockdevIoctlClient *client);
    void Vanished(_UMockdevIoctlClient *client);

private:
    struct Urb
    {
        _UMockdevIoctlClient *client;
        _UMockdevIoctlData *data;
        _UMockdevIoctlData *buffer;
    };
    struct InStream
    {
        std::deque<std::pair<QByteArray, bool>> transfers;
        int offset = 0;
    };

    void Submit(_UMockdevIoctlClient *client, _UMockdevIoctlData *arg);
    void Discard(_UMockdevIoctlClient *client, _UMockdevIoctlData *arg);
    void Reap(_UMockdevIoctlClient *client, _UMockdevIoctlData *arg);
    void Control(Urb *urb);
    void Feed(uint8_t endpoint);
    void Finish(Urb *urb, int status, int actual);
    void Free(Urb *urb);
    void SetReady(bool ready);
    bool HasEndpoint(uint8_t endpoint) const;

    std::mutex &m_lock;
    EmuIdentity m_identity;
    HostWrite m_hostWrite;
    _UMockdevIoctlBase *m_handler = nullptr;
    QByteArray m_nodePath;
    int m_fifo = -1;
    bool m_ready = false;
    bool m_alive = true;
    // Who claimed interface 0; another opener's claim is refused.
    _UMockdevIoctlClient *m_claimedBy = nullptr;
    long m_ioctls = 0;
    std::deque<Urb *> m_pending;
    std::deque<Urb *> m_done;
    std::map<uint8_t, InStream> m_in;
};
