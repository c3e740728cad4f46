/*
 * Owns one libusb session and drives it from the Qt event loop: each file descriptor libusb
 * reports is watched by socket notifiers, and a single-shot timer follows libusb's next timeout,
 * both leading into HandleEvents, which polls libusb without blocking. Transfer completions,
 * hot-plug events and descriptor changes come back through the free callback functions, which
 * forward to the context passed as user data. Open picks the first device matching the ids and the
 * selected place, claims interface 0 and bumps the generation counter; Close cancels and drains
 * in-flight transfers before releasing the handle. Arrival, removal and bus-change signals are
 * always posted as queued events.
 */
#include "device/libusb/LibusbContext.h"

#include "device/UsbStatus.h"
#include "device/libusb/LibusbPipe.h"
#include "device/libusb/LibusbStatus.h"
#include "device/libusb/LibusbTransfer.h"
#include "resources/StringTable.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>
#include <libusb.h>
#include <poll.h>

namespace {

// Returning 0 keeps the hot-plug registration active; a nonzero return would make libusb
// deregister the callback.
int LIBUSB_CALL OnHotplug(libusb_context *, libusb_device *device, libusb_hotplug_event event, void *self)
{
    static_cast<LibusbContext *>(self)->HotplugEvent(device, event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
    return 0;
}

void LIBUSB_CALL OnPollfdAdded(int fd, short events, void *self)
{
    static_cast<LibusbContext *>(self)->PollfdAdded(fd, events);
}

void LIBUSB_CALL OnPollfdRemoved(int fd, void *self)
{
    static_cast<LibusbContext *>(self)->PollfdRemoved(fd);
}

// user_data is the LibusbTransfer record set in Submit, whose context field points back to this
// session.
void LIBUSB_CALL OnTransferDone(libusb_transfer *transfer)
{
    auto *record = static_cast<LibusbTransfer *>(transfer->user_data);
    record->context->TransferDone(record);
}

// Builds the usbfs node path with bus and address zero-padded to three digits: bus 1, address 5
// gives /dev/bus/usb/001/005.
QString DeviceName(libusb_device *device)
{
    return QStringLiteral("/dev/bus/usb/%1/%2")
        .arg(libusb_get_bus_number(device), 3, 10, QLatin1Char('0'))
        .arg(libusb_get_device_address(device), 3, 10, QLatin1Char('0'));
}

}

LibusbContext::LibusbContext(const QList<UsbId> &ids)
    : m_ids(ids)
{
    // Single-shot because ArmTimer restarts it after every event pass with libusb's next deadline.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LibusbContext::HandleEvents);
    // On failure m_ctx stays null; the public methods check it, and diagnostic reports m_initError
    // instead.
    const int r = libusb_init(&m_ctx);
    if (r != LIBUSB_SUCCESS) {
        m_ctx = nullptr;
        m_initError = Txt(958)
                          .arg(QString::fromLatin1(libusb_error_name(r)));
        return;
    }
    // The notifiers are set before the current descriptors are read, so none added in between is
    // missed; Watch replaces earlier notifiers for the same fd, so an fd seen twice is harmless.
    libusb_set_pollfd_notifiers(m_ctx, OnPollfdAdded, OnPollfdRemoved, this);
    if (const libusb_pollfd **fds = libusb_get_pollfds(m_ctx)) {
        for (const libusb_pollfd **p = fds; *p; ++p)
            Watch((*p)->fd, (*p)->events);
        libusb_free_pollfds(fds);
    }
    // Without hot-plug support m_hotplug stays false, no arrival or removal is reported, and
    // diagnostic adds a note.
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        // Every device is matched here; HotplugEvent filters by the known ids.
        m_hotplug = libusb_hotplug_register_callback(
                        m_ctx, static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                        static_cast<libusb_hotplug_flag>(0), LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                        LIBUSB_HOTPLUG_MATCH_ANY, OnHotplug, this, &m_hotplugHandle)
            == LIBUSB_SUCCESS;
    }
}

LibusbContext::~LibusbContext()
{
    if (!m_ctx)
        return;
    Close();
    // m_closing makes Submit refuse resubmission from completion handlers while cancelled
    // transfers come back; a copy of the set is iterated because TransferDone removes entries from
    // m_inFlight.
    m_closing = true;
    for (LibusbTransfer *t : QSet<LibusbTransfer *>(m_inFlight))
        libusb_cancel_transfer(t->transfer);
    // Handles events for up to one second so cancelled transfers reach TransferDone and their
    // owners; any still held afterwards are released after libusb_exit.
    Drain(1000);
    if (m_hotplug)
        libusb_hotplug_deregister_callback(m_ctx, m_hotplugHandle);
    // Notifiers are switched off before the socket notifiers are deleted, so libusb_exit's removal
    // of its descriptors no longer calls into this object.
    libusb_set_pollfd_notifiers(m_ctx, nullptr, nullptr, nullptr);
    for (const QList<QSocketNotifier *> &list : std::as_const(m_notifiers))
        qDeleteAll(list);
    m_notifiers.clear();
    libusb_exit(m_ctx);
    // Whatever libusb never handed back died with the session.
    for (LibusbTransfer *t : std::as_const(m_inFlight))
        Release(t);
}

QString LibusbContext::diagnostic()
{
    if (!m_ctx)
        return m_initError;
    QStringList parts;
    if (!m_hotplug)
        parts << Txt(959);
    // Probes only while no open problem is known and nothing is open; the first chosen device is
    // opened and closed at once, and a failure is kept in m_openProblem so later calls report it
    // without probing again.
    if (m_openProblem.isEmpty() && !m_handle) {
        // Try the first known unit once, so a missing permission is told at start.
        libusb_device **list = nullptr;
        const ssize_t n = libusb_get_device_list(m_ctx, &list);
        bool found = false;
        for (ssize_t i = 0; i < n; ++i) {
            if (!Chosen(list[i]))
                continue;
            found = true;
            libusb_device_handle *h = nullptr;
            const int r = libusb_open(list[i], &h);
            if (r == LIBUSB_SUCCESS)
                libusb_close(h);
            else
                m_openProblem = OpenProblem(list[i], r);
            break;
        }
        // A negative n is a libusb error code and leaves no list to free.
        if (n >= 0)
            libusb_free_device_list(list, 1);
        // No matching device: the message lists every known id joined by ", ".
        if (n >= 0 && !found) {
            QStringList ids;
            for (const UsbId &id : m_ids)
                ids << id.toString();
            parts << Txt(960).arg(ids.join(QStringLiteral(", ")));
        } else if (n < 0) {
            parts << Txt(961)
                         .arg(QString::fromLatin1(libusb_error_name(static_cast<int>(n))));
        }
    }
    if (!m_openProblem.isEmpty())
        parts << m_openProblem;
    return parts.join(QLatin1Char(' '));
}

QString LibusbContext::OpenProblem(libusb_device *device, int error) const
{
    libusb_device_descriptor d{};
    libusb_get_device_descriptor(device, &d);
    const QString unit = Txt(962).arg(UsbId{d.idVendor, d.idProduct}.toString(), DeviceName(device));
    if (error == LIBUSB_ERROR_ACCESS)
        return Txt(963).arg(unit);
    if (error == LIBUSB_ERROR_BUSY)
        return Txt(964).arg(unit);
    return Txt(965).arg(unit, QString::fromLatin1(libusb_error_name(error)));
}

// Place is the bus number, a dash, then the port chain joined by dots: bus 1 through root port 2
// and hub port 3 gives "1-2.3"; when no port numbers come back (none, or an error) it is
// "<bus>-0".
QString LibusbContext::PlaceOf(libusb_device *device)
{
    uint8_t ports[8];
    const int n = libusb_get_port_numbers(device, ports, sizeof ports);
    QString place = QString::number(libusb_get_bus_number(device)) + QLatin1Char('-');
    if (n <= 0)
        return place + QLatin1Char('0');
    for (int i = 0; i < n; ++i)
        place += (i ? QStringLiteral(".") : QString()) + QString::number(ports[i]);
    return place;
}

bool LibusbContext::Chosen(libusb_device *device) const
{
    // An empty m_place selects any device with a known id.
    return Matches(device) && (m_place.isEmpty() || PlaceOf(device) == m_place);
}

QList<AttachedUnit> LibusbContext::Units()
{
    QList<AttachedUnit> units;
    if (!m_ctx)
        return units;
    libusb_device **list = nullptr;
    const ssize_t n = libusb_get_device_list(m_ctx, &list);
    for (ssize_t i = 0; i < n; ++i) {
        if (!Matches(list[i]))
            continue;
        AttachedUnit unit;
        unit.place = PlaceOf(list[i]);
        std::vector<uint8_t> endpoints;
        libusb_config_descriptor *config = nullptr;
        // Endpoints are collected from every alternate setting of interface 0 only; ModeOf derives
        // the unit's mode from that list.
        if (libusb_get_active_config_descriptor(list[i], &config) == LIBUSB_SUCCESS && config) {
            for (int f = 0; f < config->bNumInterfaces; ++f)
                for (int a = 0; a < config->interface[f].num_altsetting; ++a) {
                    const libusb_interface_descriptor &alt = config->interface[f].altsetting[a];
                    if (alt.bInterfaceNumber == 0)
                        for (int e = 0; e < alt.bNumEndpoints; ++e)
                            endpoints.push_back(alt.endpoint[e].bEndpointAddress);
                }
            libusb_free_config_descriptor(config);
        }
        unit.mode = AttachedUnit::ModeOf(endpoints);
        libusb_device_descriptor d{};
        libusb_get_device_descriptor(list[i], &d);
        if (list[i] == m_device && m_handle) {
            // Ours: already open.
            unsigned char text[128] = {};
            // Reading the serial needs an open handle; a device without a serial string index, or
            // a failed read, leaves usbSerial empty.
            if (d.iSerialNumber && libusb_get_string_descriptor_ascii(m_handle, d.iSerialNumber, text, sizeof text) > 0)
                unit.usbSerial = QString::fromLatin1(reinterpret_cast<const char *>(text)).trimmed();
        } else {
            // Opening without claiming leaves the unit to whoever works with it.
            libusb_device_handle *h = nullptr;
            const int r = libusb_open(list[i], &h);
            if (r == LIBUSB_SUCCESS) {
                unsigned char text[128] = {};
                if (d.iSerialNumber && libusb_get_string_descriptor_ascii(h, d.iSerialNumber, text, sizeof text) > 0)
                    unit.usbSerial = QString::fromLatin1(reinterpret_cast<const char *>(text)).trimmed();
                libusb_close(h);
            } else {
                // BUSY means something else holds the unit; any other open error marks it
                // unopenable, and problem carries the explanation.
                unit.state = r == LIBUSB_ERROR_BUSY ? AttachedUnit::State::Busy : AttachedUnit::State::Unopenable;
                unit.problem = OpenProblem(list[i], r);
            }
        }
        units << unit;
    }
    if (n >= 0)
        libusb_free_device_list(list, 1);
    AttachedUnit::Sort(units);
    return units;
}

bool LibusbContext::Matches(libusb_device *device) const
{
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(device, &d) != LIBUSB_SUCCESS)
        return false;
    return m_ids.contains(UsbId{d.idVendor, d.idProduct});
}

int LibusbContext::CountUnits()
{
    if (!m_ctx)
        return 0;
    libusb_device **list = nullptr;
    const ssize_t n = libusb_get_device_list(m_ctx, &list);
    int count = 0;
    for (ssize_t i = 0; i < n; ++i)
        count += Matches(list[i]) ? 1 : 0;
    if (n >= 0)
        libusb_free_device_list(list, 1);
    return count;
}

uint32_t LibusbContext::Open()
{
    if (!m_ctx)
        return UsbStatus::BackendFailure;
    // An open handle is kept when still attached and either no place is selected or it is the
    // opened place; otherwise, after removal or a change of place, it is closed before reopening.
    if (m_handle) {
        if (m_attached && (m_place.isEmpty() || m_place == m_openPlace))
            return UsbStatus::Success;
        Close();
    }
    libusb_device **list = nullptr;
    const ssize_t n = libusb_get_device_list(m_ctx, &list);
    if (n < 0)
        return LibusbStatus::FromError(static_cast<int>(n));
    // Stays NO_DEVICE when no chosen device is on the bus, so the status says no device and
    // m_openProblem keeps its earlier text.
    int r = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < n; ++i) {
        if (!Chosen(list[i]))
            continue;
        libusb_device_handle *h = nullptr;
        r = libusb_open(list[i], &h);
        if (r == LIBUSB_SUCCESS) {
            // A kernel driver bound to the unit would keep the interface.
            if (libusb_kernel_driver_active(h, 0) == 1)
                libusb_detach_kernel_driver(h, 0);
            r = libusb_claim_interface(h, 0);
            if (r == LIBUSB_SUCCESS) {
                m_handle = h;
                m_device = libusb_ref_device(list[i]);
                m_openPlace = PlaceOf(list[i]);
                m_attached = true;
                // The generation changes on each open and close, so pipes bound to an earlier
                // handle fail bound().
                ++m_generation;
            } else {
                libusb_close(h);
            }
        }
        m_openProblem = r == LIBUSB_SUCCESS ? QString() : OpenProblem(list[i], r);
        // Only the first chosen device is tried; a failure there does not lead on to another
        // device.
        break;
    }
    libusb_free_device_list(list, 1);
    // Runs even when nothing was opened, keeping the timer in step with libusb.
    ArmTimer();
    return LibusbStatus::FromError(r);
}

void LibusbContext::Close()
{
    if (!m_handle)
        return;
    m_closing = true;
    for (LibusbTransfer *t : QSet<LibusbTransfer *>(m_inFlight))
        libusb_cancel_transfer(t->transfer);
    Drain(1000);
    // The interface is released only while attached; after removal the handle is just closed.
    if (m_attached)
        libusb_release_interface(m_handle, 0);
    libusb_close(m_handle);
    libusb_unref_device(m_device);
    m_handle = nullptr;
    m_device = nullptr;
    m_openPlace.clear();
    m_attached = false;
    ++m_generation;
    // libusb drops the transfers of a closed handle without calling back:
    // their pipes learn that the unit is gone.
    for (LibusbTransfer *t : QSet<LibusbTransfer *>(m_inFlight)) {
        // Marking them NO_DEVICE makes TransferDone clear m_attached and makes their pipes treat
        // the stream as ended by removal.
        t->transfer->status = LIBUSB_TRANSFER_NO_DEVICE;
        TransferDone(t);
    }
    m_closing = false;
}

// Looks only at the alternate settings of interface 0, the one claimed in Open; the address
// includes the direction bit, so 0x81 and 0x01 are different endpoints.
bool LibusbContext::HasEndpoint(uint8_t endpoint) const
{
    if (!m_device)
        return false;
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(m_device, &config) != LIBUSB_SUCCESS || !config)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface &iface = config->interface[i];
        for (int a = 0; a < iface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor &alt = iface.altsetting[a];
            if (alt.bInterfaceNumber != 0)
                continue;
            for (int e = 0; e < alt.bNumEndpoints && !found; ++e)
                found = alt.endpoint[e].bEndpointAddress == endpoint;
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

LibusbTransfer *LibusbContext::NewTransfer(LibusbPipe *owner, int size)
{
    auto *t = new LibusbTransfer;
    t->transfer = libusb_alloc_transfer(0);
    // At least one byte is allocated, so a zero-length write still has a buffer to point at.
    t->buffer = QByteArray(qMax(size, 1), '\0');
    t->owner = owner;
    t->context = this;
    return t;
}

// Refused while closing so completion handlers cannot resubmit during Close or destruction; a
// timeout of 0 means libusb never times the transfer out.
int LibusbContext::Submit(LibusbTransfer *t, uint8_t endpoint, int length)
{
    if (!m_handle || !m_attached || m_closing)
        return LIBUSB_ERROR_NO_DEVICE;
    libusb_fill_bulk_transfer(t->transfer, m_handle, endpoint, reinterpret_cast<unsigned char *>(t->buffer.data()), length,
                              OnTransferDone, t, 0);
    const int r = libusb_submit_transfer(t->transfer);
    if (r == LIBUSB_SUCCESS) {
        // Only submitted transfers enter m_inFlight; on failure the caller still owns the transfer
        // and must release it.
        m_inFlight.insert(t);
        ArmTimer();
    }
    return r;
}

void LibusbContext::Cancel(LibusbTransfer *t)
{
    // Only transfers libusb holds are cancelled; the outcome still arrives through TransferDone
    // with the cancelled status.
    if (m_inFlight.contains(t))
        libusb_cancel_transfer(t->transfer);
}

void LibusbContext::Release(LibusbTransfer *t)
{
    libusb_free_transfer(t->transfer);
    delete t;
}

// A transfer whose pipe is gone (owner cleared) is released here; otherwise the pipe decides
// whether to resubmit or release it.
void LibusbContext::TransferDone(LibusbTransfer *t)
{
    m_inFlight.remove(t);
    if (t->transfer->status == LIBUSB_TRANSFER_NO_DEVICE)
        m_attached = false;
    if (t->owner)
        t->owner->TransferDone(t);
    else
        Release(t);
}

void LibusbContext::HotplugEvent(libusb_device *device, bool arrived)
{
    // Inside libusb: note what happened and let the GUI thread act on it later.
    if (!Matches(device))
        return;
    // BusChanged is posted for each arrival or removal of a known id, before the filtering by
    // chosen unit below.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT BusChanged(); }, Qt::QueuedConnection);
    if (arrived) {
        // Another unit arriving while ours is open is none of this session's business.
        if (Chosen(device) && !(m_handle && m_attached))
            QMetaObject::invokeMethod(this, [this] { Q_EMIT Arrived(); }, Qt::QueuedConnection);
        return;
    }
    // A removal counts when it is the open device or, with nothing open, a chosen device; for the
    // open device m_attached is cleared at once so Submit refuses new transfers before the queued
    // Left is handled.
    if (device == m_device || (!m_device && Chosen(device))) {
        if (device == m_device)
            m_attached = false;
        QMetaObject::invokeMethod(this, [this] { Q_EMIT Left(); }, Qt::QueuedConnection);
    }
}

// libusb may report descriptor changes from another thread; the notifiers belong to this object's
// thread, so the change is posted there.
void LibusbContext::PollfdAdded(int fd, short events)
{
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, fd, events] { Watch(fd, events); }, Qt::QueuedConnection);
    else
        Watch(fd, events);
}

void LibusbContext::PollfdRemoved(int fd)
{
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(this, [this, fd] { Unwatch(fd); }, Qt::QueuedConnection);
    else
        Unwatch(fd);
}

void LibusbContext::Watch(int fd, short events)
{
    // Unwatch first, so an fd reported again gets a fresh set of notifiers instead of a second
    // one.
    Unwatch(fd);
    QList<QSocketNotifier *> list;
    if (events & POLLIN)
        list << new QSocketNotifier(fd, QSocketNotifier::Read, this);
    if (events & POLLOUT)
        list << new QSocketNotifier(fd, QSocketNotifier::Write, this);
    for (QSocketNotifier *n : list)
        connect(n, &QSocketNotifier::activated, this, &LibusbContext::HandleEvents);
    m_notifiers.insert(fd, list);
}

void LibusbContext::Unwatch(int fd)
{
    for (QSocketNotifier *n : m_notifiers.take(fd)) {
        // Disabled now and deleted later, as this may run inside that notifier's own activated
        // signal.
        n->setEnabled(false);
        n->deleteLater();
    }
}

void LibusbContext::HandleEvents()
{
    timeval zero{0, 0};
    // A zero timeout polls without blocking the GUI thread; libusb's callbacks run inside this
    // call.
    libusb_handle_events_timeout_completed(m_ctx, &zero, nullptr);
    ArmTimer();
}

void LibusbContext::ArmTimer()
{
    if (!m_ctx)
        return;
    timeval next{0, 0};
    // Rounds the next deadline up to whole milliseconds, at least 1: 0 s and 1500 us gives (1500 +
    // 999) / 1000 = 2 ms; with no pending timeout the timer stops.
    if (libusb_get_next_timeout(m_ctx, &next) == 1)
        m_timer.start(static_cast<int>(qMax<qint64>(1, next.tv_sec * 1000 + (next.tv_usec + 999) / 1000)));
    else
        m_timer.stop();
}

void LibusbContext::Drain(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Blocks the calling thread in 20 ms slices until libusb has returned every in-flight transfer
    // or timeoutMs has passed.
    while (!m_inFlight.isEmpty() && clock.elapsed() < timeoutMs) {
        timeval slice{0, 20000};
        libusb_handle_events_timeout_completed(m_ctx, &slice, nullptr);
    }
}
