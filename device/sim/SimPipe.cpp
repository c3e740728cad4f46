/*
 * Simulated USB device and pipe objects bound to a shared SimBus, answering the host's open,
 * attach and stream calls with UsbStatus codes instead of touching hardware. SimDevice tracks only
 * whether the unit is open and whether notifications are on, and turns arrivals and removals into
 * PnP signals queued on the event loop. SimPipe slices IN transfers from the bus into fixed-size
 * buffers for a read stream and sends queued buffers to the bus for a write stream, one per
 * event-loop turn. Queued callbacks carry m_streamId, so ClearPipe, ReadStop, WriteStop and
 * UnitGone silence events already queued by bumping it. The order is OpenUnit, AttachPipe, then
 * ReadStart or WriteStart.
 */
#include "device/sim/SimPipe.h"

#include "device/UsbStatus.h"
#include "device/sim/SimBackend.h"

#include <QTimer>

using namespace UsbStatus;

// ------------------------------------------------------------------ device

SimDevice::SimDevice(SimBus &bus)
    : m_bus(bus)
{
    // The bus is held by reference, so it must outlive this object; the destructor detaches it
    // again.
    m_bus.Attach(this);
}

SimDevice::~SimDevice()
{
    m_bus.Detach(this);
}

int SimDevice::CountUnits(const QString &)
{
    // At most one unit, index 0, is reported, and only while the bus has one present; the
    // interface GUID is ignored.
    return m_bus.present() ? 1 : 0;
}

uint32_t SimDevice::OpenUnit(int unit)
{
    if (unit != 0 || !m_bus.present())
        return NoDevice;
    m_open = true;
    return Success;
}

void SimDevice::CloseUnit()
{
    m_open = false;
}

uint32_t SimDevice::DeclareInterface(int, int, int)
{
    // Interface and configuration calls accept any arguments and change nothing; they only report
    // whether the unit is open and present.
    return m_open && m_bus.present() ? Success : NotOpen;
}

uint32_t SimDevice::ApplyConfiguration(int)
{
    return m_open && m_bus.present() ? Success : NotOpen;
}

void SimDevice::ClearInterfaces() {}

QString SimDevice::place() const
{
    return m_open ? m_bus.place() : QString();
}

uint32_t SimDevice::PrepareNotify(const QString &)
{
    return Success;
}

uint32_t SimDevice::EnableNotify(const QString &)
{
    m_notify = true;
    return Success;
}

void SimDevice::NotifyArrival()
{
    // Nothing is signalled before EnableNotify; the signal comes from the event loop, not from
    // inside this call.
    if (m_notify)
        QTimer::singleShot(0, this, [this] { Q_EMIT PnPAddNotification(); });
}

void SimDevice::NotifyRemoval()
{
    // Closing first makes DeclareInterface and ApplyConfiguration return NotOpen even before the
    // queued removal signal reaches the host.
    m_open = false;
    if (m_notify)
        QTimer::singleShot(0, this, [this] { Q_EMIT PnPRemoveNotification(); });
}

// -------------------------------------------------------------------- pipe

SimPipe::SimPipe(SimBus &bus)
    : m_bus(bus)
{
    m_bus.Attach(this);
}

SimPipe::~SimPipe()
{
    m_bus.Detach(this);
}

bool SimPipe::usable() const
{
    // Endpoint 0 means no pipe is attached.
    return m_open && m_endpoint != 0 && m_bus.present();
}

uint32_t SimPipe::OpenUnit(int unit)
{
    if (unit != 0 || !m_bus.present())
        return NoDevice;
    m_open = true;
    // Reopening forgets the endpoint, so AttachPipe must follow every OpenUnit.
    m_endpoint = 0;
    return Success;
}

void SimPipe::CloseUnit()
{
    UnitGone();
    m_open = false;
}

uint32_t SimPipe::AttachPipe(uint8_t endpoint)
{
    if (!m_open || !m_bus.present())
        return NotOpen;
    if (!m_bus.HasEndpoint(endpoint))
        return NoSuchEndpoint;
    m_endpoint = endpoint;
    return Success;
}

uint32_t SimPipe::ClearPipe()
{
    if (!m_open)
        return NotOpen;
    if (!m_bus.present())
        return NoDevice;
    if (m_endpoint == 0)
        return NotAttached;
    // The bumped id makes already queued ReadComplete and write callbacks ignore themselves; the
    // endpoint stays attached, but both streams must be started again.
    ++m_streamId;
    m_reading = false;
    m_filled.clear();
    m_pendingChunks.clear();
    m_writing = false;
    m_queued.clear();
    m_results.Clear();
    return Success;
}

uint32_t SimPipe::ReadStart(int bufferSize, int bufferCount, int)
{
    if (!usable())
        return m_open ? NoDevice : NotOpen;
    // Bit 0x80 marks an IN endpoint: reads need it, and WriteStart refuses it.
    if (!(m_endpoint & 0x80))
        return BadParameter;
    if (bufferSize <= 0 || bufferCount <= 0)
        return BadParameter;
    if (m_reading)
        return StreamActive;
    m_reading = true;
    m_readSize = bufferSize;
    m_readCount = bufferCount;
    // Filling at once makes data the bus already holds ready before the first ReadComplete.
    Fill();
    return Success;
}

void SimPipe::DataWaiting()
{
    if (m_reading)
        Fill();
}

void SimPipe::Fill()
{
    // Keep up to bufferCount filled buffers; the unit holds the rest back.
    while (m_reading && m_filled.size() < m_readCount) {
        // Each bus transfer is sliced into bufferSize pieces. With bufferSize 512, a complete
        // 1100-byte transfer gives 512, 512 and 76; a complete 1024-byte one gives 512, 512 and an
        // empty closing chunk; a partial 1100-byte one is cut to 1024 and gives only 512 and 512.
        if (m_pendingChunks.isEmpty()) {
            QByteArray transfer;
            bool partial = false;
            // False means the bus holds nothing more for this endpoint; filling resumes when
            // DataWaiting calls again.
            if (!m_bus.TakeIn(m_endpoint, &transfer, &partial))
                break;
            // A cut-off transfer completes only the buffers it fills.
            if (partial)
                transfer.truncate(transfer.size() - transfer.size() % m_readSize);
            for (int pos = 0; pos < transfer.size(); pos += m_readSize)
                m_pendingChunks.append(transfer.mid(pos, m_readSize));
            // A transfer that fills its last buffer exactly ends with an empty one.
            if (!partial && (transfer.isEmpty() || transfer.size() % m_readSize == 0))
                m_pendingChunks.append(QByteArray());
            // A partial transfer shorter than one buffer leaves no chunk, so the next transfer is
            // taken instead.
            if (m_pendingChunks.isEmpty())
                continue;
        }
        // Chunks carry over between calls, so a transfer longer than bufferCount buffers is handed
        // out as ReadTake frees slots.
        m_filled.append(m_pendingChunks.takeFirst());
    }
    // At most one ReadComplete is queued; the callback clears the flag so a later Fill can queue
    // another.
    if (!m_filled.isEmpty() && !m_readNotifyQueued) {
        m_readNotifyQueued = true;
        const int stream = m_streamId;
        QTimer::singleShot(0, this, [this, stream] {
            m_readNotifyQueued = false;
            if (stream == m_streamId && m_reading && !m_filled.isEmpty())
                Q_EMIT ReadComplete();
        });
    }
}

uint32_t SimPipe::ReadTake(QByteArray &data, int &count)
{
    count = 0;
    if (!m_reading)
        return m_bus.present() ? NoStream : NoDevice;
    if (m_filled.isEmpty())
        return READ_QUEUE_EMPTY;
    const QByteArray buffer = m_filled.takeFirst();
    // The caller's buffer only grows, and count tells how many bytes are valid; an empty chunk
    // gives count 0, the end of a transfer.
    if (data.size() < buffer.size())
        data.resize(buffer.size());
    memcpy(data.data(), buffer.constData(), static_cast<size_t>(buffer.size()));
    count = buffer.size();
    Fill();
    return Success;
}

void SimPipe::ReadStop()
{
    m_reading = false;
    m_filled.clear();
    m_pendingChunks.clear();
    ++m_streamId;
}

uint32_t SimPipe::WriteStart(int bufferSize, int bufferCount, int, bool reportStatus)
{
    if (!usable())
        return m_open ? NoDevice : NotOpen;
    if (m_endpoint & 0x80)
        return BadParameter;
    if (bufferSize <= 0 || bufferCount <= 0)
        return BadParameter;
    if (m_writing)
        return StreamActive;
    m_writing = true;
    m_writeSize = bufferSize;
    m_writeCount = bufferCount;
    m_reportStatus = reportStatus;
    m_queued.clear();
    m_results.Clear();
    return Success;
}

uint32_t SimPipe::WriteQueue(const QByteArray &data, int tag)
{
    if (!m_writing)
        return m_bus.present() ? NoStream : NoDevice;
    if (!m_bus.present())
        return NoDevice;
    // With bufferCount buffers waiting, the host must wait for WriteComplete before queueing more.
    if (m_queued.size() >= m_writeCount)
        return WRITE_QUEUE_FULL;
    // Data longer than bufferSize is truncated to it; the tag travels with the buffer to the
    // status results.
    m_queued.append(qMakePair(data.left(m_writeSize), tag));
    ScheduleWrite();
    return Success;
}

void SimPipe::WriteNext()
{
    if (!m_writing || m_queued.isEmpty() || !m_bus.present())
        return;
    const auto buffer = m_queued.takeFirst();
    const int stream = m_streamId;
    m_bus.HostWrite(m_endpoint, buffer.first);
    if (m_reportStatus) {
        m_results.Add(buffer.second, Success);
        Q_EMIT WriteStatusAvailable();
    }
    // A handler of the signal above may have called WriteStop or ClearPipe; then no WriteComplete
    // follows for this buffer.
    if (stream != m_streamId || !m_writing)
        return;
    Q_EMIT WriteComplete();
    // The next buffer goes out only after both events were handled.
    if (!m_queued.isEmpty())
        ScheduleWrite();
}

void SimPipe::ScheduleWrite()
{
    // Only one WriteNext is pending at a time, so each buffer goes out on its own event-loop turn.
    if (m_writeScheduled)
        return;
    m_writeScheduled = true;
    const int stream = m_streamId;
    QTimer::singleShot(0, this, [this, stream] {
        m_writeScheduled = false;
        if (stream == m_streamId)
            WriteNext();
    });
}

uint32_t SimPipe::WriteResult(int &tag)
{
    return m_results.Take(tag);
}

void SimPipe::WriteStop()
{
    // Unlike ClearPipe, recorded write results stay for WriteResult.
    m_writing = false;
    m_queued.clear();
    ++m_streamId;
}

void SimPipe::UnitGone()
{
    // The pipe stays open, so AttachPipe can be called again; CloseUnit calls this before closing.
    ++m_streamId;
    m_reading = false;
    m_writing = false;
    m_filled.clear();
    m_pendingChunks.clear();
    m_queued.clear();
    m_results.Clear();
    m_endpoint = 0;
}
