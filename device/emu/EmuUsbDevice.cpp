/*
 * Emulates usbfs for one unit inside umockdev: each ioctl the host's USB library sends to the
 * unit's node reaches Handle, which completes it before returning. Control URBs are answered from
 * the descriptors, and OUT bulk data goes to the HostWrite callback. IN URBs wait in m_pending
 * until PushIn data lets Feed fill them. Finished URBs collect in m_done for Reap, and SetReady
 * keeps the FIFO's writability matching whether any URB is in m_done.
 */
#include "device/emu/EmuUsbDevice.h"

#include <umockdev.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A host controller with scatter-gather: libusb sends each transfer as one URB.
constexpr uint32_t kCapabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM
    | USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
// The unit in which the FIFO is filled and drained; SetReady moves exactly one page.
constexpr int kPage = 4096;

gboolean OnIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self)
{
    return static_cast<EmuUsbDevice *>(self)->Handle(client);
}

void OnVanished(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer self)
{
    static_cast<EmuUsbDevice *>(self)->Vanished(client);
}

usbdevfs_urb *Fields(UMockdevIoctlData *data)
{
    return reinterpret_cast<usbdevfs_urb *>(data->data);
}

}

EmuUsbDevice::EmuUsbDevice(std::mutex &lock, const EmuIdentity &identity, HostWrite hostWrite)
    : m_lock(lock)
    , m_identity(identity)
    , m_hostWrite(std::move(hostWrite))
    , m_handler(umockdev_ioctl_base_new())
{
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
    g_signal_connect(m_handler, "client-vanished", G_CALLBACK(OnVanished), this);
}

EmuUsbDevice::~EmuUsbDevice()
{
    // Handlers are disconnected first, so no ioctl callback can reach this object while it is
    // being destroyed.
    g_signal_handlers_disconnect_by_data(m_handler, this);
    std::lock_guard<std::mutex> guard(m_lock);
    for (Urb *urb : m_pending)
        Free(urb);
    for (Urb *urb : m_done)
        Free(urb);
    g_object_unref(m_handler);
    if (m_fifo >= 0)
        close(m_fifo);
}

bool EmuUsbDevice::CreateNode(const QByteArray &path, QString *error)
{
    m_nodePath = path;
    // Removes a node left behind by an earlier arrival, since mkfifo fails on an existing path.
    unlink(path.constData());
    // Opening read-write and non-blocking keeps open from waiting for the other end of the FIFO.
    if (mkfifo(path.constData(), 0666) != 0 || (m_fifo = open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) < 0) {
        *error = QStringLiteral("cannot create the device node %1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const QByteArray page(kPage, '\0');
    // Writes pages until one no longer fits whole. The FIFO is then full, so a poll reports it not
    // writable: there is nothing to reap yet.
    while (write(m_fifo, page.constData(), kPage) == kPage) {
    }
    m_ready = false;
    return true;
}

void EmuUsbDevice::SetReady(bool ready)
{
    if (ready == m_ready || m_fifo < 0)
        return;
    char page[kPage] = {};
    // Reading a page makes room, so the node polls writable; writing the page back fills it again.
    // m_ready changes only when a whole page moved.
    const ssize_t n = ready ? read(m_fifo, page, kPage) : write(m_fifo, page, kPage);
    if (n == kPage)
        m_ready = ready;
}

bool EmuUsbDevice::HasEndpoint(uint8_t endpoint) const
{
    for (uint8_t ep : m_identity.endpoints)
        if (ep == endpoint)
            return true;
    return false;
}

bool EmuUsbDevice::Handle(UMockdevIoctlClient *client)
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_ioctls;
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(client);
    // Reaping is answered even after Disconnect, so the URBs it finished with ENODEV can still be
    // collected.
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        Reap(client, arg);
        return TRUE;
    }
    if (!m_alive) {
        // Once the unit is removed, every other ioctl fails as it would on a vanished usbfs
        // device.
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        GError *error = nullptr;
        UMockdevIoctlData *caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), &error);
        if (!caps) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            break;
        }
        memcpy(caps->data, &kCapabilities, sizeof(uint32_t));
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(caps);
        break;
    }
    case USBDEVFS_CLAIMINTERFACE:
        // As usbfs: the interface belongs to one opener at a time.
        if (m_claimedBy && m_claimedBy != client) {
            umockdev_ioctl_client_complete(client, -1, EBUSY);
            break;
        }
        m_claimedBy = client;
        umockdev_ioctl_client_complete(client, 0, 0);
        break;
    case USBDEVFS_RELEASEINTERFACE:
        if (m_claimedBy == client)
            m_claimedBy = nullptr;
        umockdev_ioctl_client_complete(client, 0, 0);
        break;
    case USBDEVFS_SETINTERFACE:
    // These requests succeed without changing any state.
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
        umockdev_ioctl_client_complete(client, 0, 0);
        break;
    case USBDEVFS_GETDRIVER:
        // ENODATA tells the caller that no kernel driver is bound to the interface.
        umockdev_ioctl_client_complete(client, -1, ENODATA);
        break;
    case USBDEVFS_SUBMITURB:
        Submit(client, arg);
        break;
    case USBDEVFS_DISCARDURB:
        Discard(client, arg);
        break;
    default:
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        break;
    }
    return TRUE;
}

void EmuUsbDevice::Submit(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    GError *error = nullptr;
    // Fetches the caller's usbdevfs_urb. The returned data object is kept until Free releases the
    // URB.
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
    if (!data) {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    usbdevfs_urb *fields = Fields(data);
    UMockdevIoctlData *buffer = nullptr;
    if (fields->buffer_length > 0) {
        // Resolves the buffer pointer inside the URB so the transfer bytes can be read and
        // written. A zero-length URB has no buffer.
        buffer = umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), static_cast<gsize>(fields->buffer_length), &error);
        if (!buffer) {
            g_clear_error(&error);
            g_object_unref(data);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return;
        }
    }
    auto *urb = new Urb{client, data, buffer};
    g_object_ref(client);
    const uint8_t endpoint = fields->endpoint;
    // A control URB needs at least its 8-byte setup packet.
    if (fields->type == USBDEVFS_URB_TYPE_CONTROL && buffer && fields->buffer_length >= 8) {
        Control(urb);
    } else if (fields->type == USBDEVFS_URB_TYPE_BULK && HasEndpoint(endpoint)) {
        // Bit 0x80 of the address marks an IN endpoint, whose URB waits for data from the unit.
        if (endpoint & 0x80) {
            m_pending.push_back(urb);
            Feed(endpoint);
        } else {
            const QByteArray out = buffer ? QByteArray(reinterpret_cast<const char *>(buffer->data), fields->buffer_length) : QByteArray();
            // An OUT URB completes at once with all its bytes, before the unit reacts. Reap takes
            // a client's URBs in the order they finished, so the host sees this write end before
            // any IN data it causes.
            Finish(urb, 0, out.size());
            m_hostWrite(endpoint, out);
        }
    } else {
        Free(urb);
        // A bulk URB for an endpoint the unit lacks fails with ENOENT; any other URB type fails
        // with EINVAL.
        umockdev_ioctl_client_complete(client, -1, fields->type == USBDEVFS_URB_TYPE_BULK ? ENOENT : EINVAL);
        return;
    }
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmuUsbDevice::Control(Urb *urb)
{
    const guint8 *setup = urb->buffer->data;
    const int requestType = setup[0];
    const int request = setup[1];
    const int value = setup[2] | (setup[3] << 8);
    const int length = setup[6] | (setup[7] << 8);
    QByteArray reply;
    // Only GET_DESCRIPTOR (request 6) in the device-to-host direction is answered. The high byte
    // of value picks the descriptor type: 1 for device, 2 for configuration with its endpoints, 3
    // for string.
    if (request == 6 && (requestType & 0x80)) {
        const QByteArray all = EmuDescriptors::Descriptors(m_identity);
        switch (value >> 8) {
        case 1: reply = all.left(18); break;
        case 2: reply = all.mid(18); break;
        case 3: reply = EmuDescriptors::String(m_identity, value & 0xFF); break;
        default: break;
        }
    }
    if (reply.isEmpty()) {
        // Any other request stalls, shown as -EPIPE in the URB status.
        Finish(urb, -EPIPE, 0);
        return;
    }
    // Copies no more than wLength or than fits after the setup bytes. For example, a wLength of 9
    // for the configuration gets only its header.
    const int n = qMin(qMin(static_cast<int>(reply.size()), length), Fields(urb->data)->buffer_length - 8);
    memcpy(urb->buffer->data + 8, reply.constData(), static_cast<size_t>(n));
    Finish(urb, 0, n);
}

void EmuUsbDevice::PushIn(uint8_t endpoint, const QByteArray &data, bool partial)
{
    if (!m_alive)
        return;
    m_in[endpoint].transfers.emplace_back(data, partial);
    Feed(endpoint);
}

// Hands one endpoint's queued transfers to its pending IN URBs, in submission order, until one
// side runs out; data that no URB can take yet waits for the next Submit. Two cases with 64-byte
// URBs: a 64-byte transfer fills one URB exactly, and the next URB completes empty as the
// zero-length packet. A partial 100-byte transfer completes one URB with 64 bytes and drops the 36
// bytes left over.
void EmuUsbDevice::Feed(uint8_t endpoint)
{
    InStream &stream = m_in[endpoint];
    auto next = m_pending.begin();
    while (!stream.transfers.empty()) {
        while (next != m_pending.end() && Fields((*next)->data)->endpoint != endpoint)
            ++next;
        if (next == m_pending.end())
            return;
        Urb *urb = *next;
        const QByteArray &transfer = stream.transfers.front().first;
        const bool partial = stream.transfers.front().second;
        const int room = Fields(urb->data)->buffer_length;
        const int n = qMin(room, static_cast<int>(transfer.size()) - stream.offset);
        if (partial && n < room) {
            // The unit stopped sending: what does not fill this URB never arrives.
            stream.transfers.pop_front();
            stream.offset = 0;
            continue;
        }
        // erase returns the following URB, and the search for this endpoint's next URB resumes
        // from there.
        next = m_pending.erase(next);
        if (n > 0)
            memcpy(urb->buffer->data, transfer.constData() + stream.offset, static_cast<size_t>(n));
        stream.offset += n;
        // A short packet ends the unit's transfer; one that ends on a full
        // packet is closed by a zero-length packet, i.e. the next URB.
        const bool ended = n < room || (stream.offset == transfer.size() && (partial || transfer.size() % EmuDescriptors::kMaxPacket != 0));
        if (ended) {
            stream.transfers.pop_front();
            stream.offset = 0;
        }
        Finish(urb, 0, n);
    }
}

void EmuUsbDevice::Finish(Urb *urb, int status, int actual)
{
    usbdevfs_urb *fields = Fields(urb->data);
    // The status and length are written into the resolved URB, which Reap later hands back to the
    // caller.
    fields->status = status;
    fields->actual_length = actual;
    m_done.push_back(urb);
    SetReady(true);
}

void EmuUsbDevice::Discard(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    // The argument is the URB's address in the caller's memory. It is compared with the address
    // each pending URB was resolved from.
    const gulong address = *reinterpret_cast<const gulong *>(arg->data);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if ((*it)->data->client_addr == address) {
            Urb *urb = *it;
            m_pending.erase(it);
            // A discarded URB still finishes, with -ENOENT, and must be reaped like any other.
            Finish(urb, -ENOENT, 0);
            umockdev_ioctl_client_complete(client, 0, 0);
            return;
        }
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

void EmuUsbDevice::Reap(UMockdevIoctlClient *client, UMockdevIoctlData *arg)
{
    // Only the caller's own URBs are returned, the oldest finished one first.
    for (auto it = m_done.begin(); it != m_done.end(); ++it) {
        if ((*it)->client != client)
            continue;
        // The argument points to the caller's URB pointer, which gets the URB's address.
        GError *error = nullptr;
        UMockdevIoctlData *slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void *), &error);
        if (!slot) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return;
        }
        Urb *urb = *it;
        m_done.erase(it);
        // Writes the URB's address, as the caller knows it, into the caller's pointer.
        umockdev_ioctl_data_set_ptr(slot, 0, urb->data);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(slot);
        Free(urb);
        // Readiness is cleared only when no finished URB of any client is left.
        if (m_done.empty())
            SetReady(false);
        return;
    }
    if (m_done.empty())
        SetReady(false);
    // Both reap requests return at once: EAGAIN while nothing is finished, ENODEV once the unit
    // has left.
    umockdev_ioctl_client_complete(client, -1, m_alive ? EAGAIN : ENODEV);
}

void EmuUsbDevice::Disconnect()
{
    m_alive = false;
    // Queued IN data is dropped, and each pending URB finishes with -ENODEV so the host can reap
    // it.
    m_in.clear();
    while (!m_pending.empty()) {
        Urb *urb = m_pending.front();
        m_pending.pop_front();
        Finish(urb, -ENODEV, 0);
    }
    if (!m_nodePath.isEmpty())
        unlink(m_nodePath.constData());
}

void EmuUsbDevice::Vanished(UMockdevIoctlClient *client)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Closing the device node gives up its claim.
    if (m_claimedBy == client)
        m_claimedBy = nullptr;
    // A client that closed the node loses its URBs unreaped, whether pending or finished.
    for (std::deque<Urb *> *list : {&m_pending, &m_done}) {
        for (auto it = list->begin(); it != list->end();) {
            if ((*it)->client == client) {
                Free(*it);
                it = list->erase(it);
            } else {
                ++it;
            }
        }
    }
    if (m_done.empty())
        SetReady(false);
}

// Drops the references Submit took: the resolved buffer, the URB data and the client.
void EmuUsbDevice::Free(Urb *urb)
{
    if (urb->buffer)
        g_object_unref(urb->buffer);
    g_object_unref(urb->data);
    g_object_unref(urb->client);
    delete urb;
}
