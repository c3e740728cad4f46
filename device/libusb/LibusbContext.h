#pragma once

#include "device/AttachedUnit.h"
#include "device/UsbId.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <cstdint>

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;
struct LibusbTransfer;
class LibusbPipe;
class QSocketNotifier;

// The libusb session shared by the device and pipe instances of one backend:
// the unit that is open, hot-plug arrival and removal, and libusb's event
// handling, driven from the GUI thread's event loop by watching libusb's
// file descriptors. libusb calls back only inside HandleEvents; whatever the
// program must see is posted from there as a queued event, so no handler of
// the program ever runs inside libusb.
class LibusbContext : public QObject
{
    Q_OBJECT
public:
    explicit LibusbContext(const QList<UsbId> &ids);
    ~LibusbContext() override;

    bool ready() const { return m_ctx != nullptr; }
    QString diagnostic();

    int CountUnits();
    // Every unit with a known id on the bus; none is claimed.
    QList<AttachedUnit> Units();
    // Only the unit at this bus place is opened and reported arriving or
    // leaving; empty: the first unit with a known id.
    void SetPlace(const QString &place) { m_place = place; }
    // Bus place of the open unit.
    QString openPlace() const { return m_openPlace; }
    static QString PlaceOf(libusb_device *device);
    // Opens the chosen unit and claims its interface 0.
    uint32_t Open();
    void Close();
    libusb_device_handle *handle() const { return m_handle; }
    // The open unit is still on the bus.
    bool attached() const { return m_handle != nullptr && m_attached; }
    // Counts the opens, so a pipe notices that the unit it was bound to is gone.
    int generation() const { return m_generation; }
    void MarkGone() { m_attached = false; }
    bool HasEndpoint(uint8_t endpoint) const;

    // Transfers: a pipe asks for one, submits it (libusb status back) and
    // gets it back through LibusbPipe::TransferDone, then releases it.
    LibusbTransfer *NewTransfer(LibusbPipe *owner, int size);
    int Submit(LibusbTransfer *transfer, uint8_t endpoint, int length);
    void Cancel(LibusbTransfer *transfer);
    void Release(LibusbTransfer *transfer);

    // Called from libusb's callbacks.
    void TransferDone(LibusbTransfer *transfer);
    void HotplugEvent(libusb_device *device, bool arrived);
    void PollfdAdded(int fd, short events);
    void PollfdRemoved(int fd);

Q_SIGNALS:
    void Arrived();
    void Left();
    // Any unit with a known id arrived or left.
    void BusChanged();

private:
    bool Matches(libusb_device *device) const;
    bool Chosen(libusb_device *device) const;
    void Watch(int fd, short events);
    void Unwatch(int fd);
    void HandleEvents();
    void ArmTimer();
    // Lets libusb finish the transfers it still holds, at most timeoutMs.
    void Drain(int timeoutMs);
    QString OpenProblem(libusb_device *device, int error) const;

    QList<UsbId> m_ids;
    libusb_context *m_ctx = nullptr;
    QString m_initError;
    bool m_hotplug = false;
    int m_hotplugHandle = 0;
    libusb_device *m_device = nullptr;
    libusb_device_handle *m_handle = nullptr;
    bool m_attached = false;
    bool m_closing = false;
    int m_generation = 0;
    QString m_openProblem;
    QString m_place;
    QString m_openPlace;
    QHash<int, QList<QSocketNotifier *>> m_notifiers;
    QTimer m_timer;
    QSet<LibusbTransfer *> m_inFlight;
};
