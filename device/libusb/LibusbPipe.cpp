/*
 * Runs a read or write bulk stream on one endpoint of the unit opened by the shared context. A
 * read stream keeps bufferCount transfers submitted and resubmits each as it completes, queuing
 * filled buffers for ReadTake; a write stream sends one queued buffer at a time and reports each
 * result through WriteComplete and, when asked, WriteStatusAvailable. StopStream bumps m_stream,
 * so completions from an older stream are released without effect, and the context's generation
 * tells the pipe whether the handle it was opened on is still current.
 */
#include "device/libusb/LibusbPipe.h"

#include "device/UsbStatus.h"
#include "device/libusb/LibusbContext.h"
#include "device/libusb/LibusbStatus.h"
#include "device/libusb/LibusbTransfer.h"

#include <libusb.h>

using namespace UsbStatus;

LibusbPipe::LibusbPipe(std::shared_ptr<LibusbContext> context)
    : m_context(std::move(context))
{
}

LibusbPipe::~LibusbPipe()
{
    // Transfers still with libusb lose their owner, so the context releases them on completion
    // instead of calling into a destroyed pipe.
    for (LibusbTransfer *t : std::as_const(m_transfers)) {
        t->owner = nullptr;
        m_context->Cancel(t);
    }
}

bool LibusbPipe::bound() const
{
    // Bound only while opened on the current handle: a close or reopen of the context changes the
    // generation and unbinds older pipes.
    return m_open && m_generation == m_context->generation() && m_context->attached();
}

uint32_t LibusbPipe::Unusable() const
{
    // NoDevice when the unit vanished under an open pipe, NotOpen when the pipe was never opened.
    return m_open ? NoDevice : NotOpen;
}

uint32_t LibusbPipe::OpenUnit(int unit)
{
    if (unit != 0 || !m_context->attached())
        return NoDevice;
    StopStream();
    m_open = true;
    m_generation = m_context->generation();
    m_endpoint = 0;
    return Success;
}

void LibusbPipe::CloseUnit()
{
    StopStream();
    m_open = false;
    m_endpoint = 0;
}

uint32_t LibusbPipe::AttachPipe(uint8_t endpoint)
{
    if (!bound())
        return Unusable();
    if (!m_context->HasEndpoint(endpoint))
        return NoSuchEndpoint;
    m_endpoint = endpoint;
    return Success;
}

uint32_t LibusbPipe::ClearPipe()
{
    if (!bound())
        return Unusable();
    if (m_endpoint == 0)
        return NotAttached;
    StopStream();
    m_results.Clear();
    return Success;
}

void LibusbPipe::StopStream()
{
    // Changing m_stream makes every outstanding transfer stale; TransferDone releases each as it
    // returns.
    ++m_stream;
    m_reading = false;
    m_writing = false;
    m_writeInFlight = false;
    m_filled.clear();
    m_queued.clear();
    m_errors = 0;
    m_streamError = 0;
    // Their ends come back later and are dropped as belonging to an old stream.
    for (LibusbTransfer *t : std::as_const(m_transfers))
        m_context->Cancel(t);
}

void LibusbPipe::Gone()
{
    // Marks the context detached, so later submits fail with NO_DEVICE before the hot-plug removal
    // arrives.
    m_context->MarkGone();
    StopStream();
}

uint32_t LibusbPipe::ReadStart(int bufferSize, int bufferCount, int errorLimit)
{
    if (!bound())
        return Unusable();
    if (m_endpoint == 0)
        return NotAttached;
    // Reads need an IN endpoint, one with the 0x80 direction bit set such as 0x81; writes need the
    // opposite.
    if (!(m_endpoint & 0x80) || bufferSize <= 0 || bufferCount <= 0)
        return BadParameter;
    if (m_reading)
        return StreamActive;
    m_reading = true;
    m_readSize = bufferSize;
    // A limit below 1 becomes 1, so the first failure then ends the stream.
    m_errorLimit = qMax(1, errorLimit);
    for (int i = 0; i < bufferCount; ++i) {
        LibusbTransfer *t = m_context->NewTransfer(this, bufferSize);
        t->stream = m_stream;
        const int r = m_context->Submit(t, m_endpoint, bufferSize);
        // A failed submit ends the whole stream and cancels those already submitted; a missing
        // device also marks the context detached.
        if (r != LIBUSB_SUCCESS) {
            m_context->Release(t);
            if (r == LIBUSB_ERROR_NO_DEVICE)
                Gone();
            else
                StopStream();
            return LibusbStatus::FromError(r);
        }
        m_transfers.append(t);
    }
    return Success;
}

uint32_t LibusbPipe::ReadTake(QByteArray &data, int &count)
{
    count = 0;
    if (!m_reading)
        return m_context->attached() ? NoStream : NoDevice;
    // The stream error is reported only after every filled buffer has been taken.
    if (m_filled.isEmpty())
        return m_streamError ? m_streamError : READ_QUEUE_EMPTY;
    const QByteArray buffer = m_filled.takeFirst();
    // data grows to fit but never shrinks; count gives the valid length.
    if (data.size() < buffer.size())
        data.resize(buffer.size());
    memcpy(data.data(), buffer.constData(), static_cast<size_t>(buffer.size()));
    count = buffer.size();
    return Success;
}

void LibusbPipe::ReadStop()
{
    StopStream();
}

void LibusbPipe::TransferDone(LibusbTransfer *t)
{
    m_transfers.removeOne(t);
    const int status = t->transfer->status;
    if (t->stream != m_stream) {
        m_context->Release(t);
        return;
    }
    if (t->transfer->endpoint & 0x80)
        ReadDone(t, status);
    else
        WriteDone(t, status);
}

void LibusbPipe::ReadDone(LibusbTransfer *t, int status)
{
    if (!m_reading || status == LIBUSB_TRANSFER_CANCELLED) {
        m_context->Release(t);
        return;
    }
    if (status == LIBUSB_TRANSFER_NO_DEVICE) {
        // The unit left: the stream ends quietly; the removal event follows.
        m_context->Release(t);
        Gone();
        return;
    }
    // Failures count only in a row: each completed read resets m_errors, so with a limit of 3, two
    // failures then a success keep the stream going.
    if (status == LIBUSB_TRANSFER_COMPLETED) {
        m_filled.append(t->buffer.left(t->transfer->actual_length));
        m_errors = 0;
    } else if (++m_errors >= m_errorLimit) {
        m_streamError = LibusbStatus::FromTransfer(status);
    }
    // After a stream error the transfer is not resubmitted, so the stream winds down as the others
    // return.
    if (m_streamError) {
        m_context->Release(t);
    } else {
        const int r = m_context->Submit(t, m_endpoint, m_readSize);
        if (r == LIBUSB_SUCCESS) {
            m_transfers.append(t);
        } else {
            m_context->Release(t);
            if (r == LIBUSB_ERROR_NO_DEVICE) {
                Gone();
                return;
            }
            m_streamError = LibusbStatus::FromError(r);
        }
    }
    NotifyRead();
}

void LibusbPipe::NotifyRead()
{
    // At most one ReadComplete is pending; the posted check drops it if the stream was changed or
    // stopped meanwhile.
    if (m_readNotifyQueued || (m_filled.isEmpty() && !m_streamError))
        return;
    m_readNotifyQueued = true;
    const int stream = m_stream;
    QMetaObject::invokeMethod(this, [this, stream] {
        m_readNotifyQueued = false;
        if (stream == m_stream && m_reading && (!m_filled.isEmpty() || m_streamError))
            Q_EMIT ReadComplete();
    }, Qt::QueuedConnection);
}

uint32_t LibusbPipe::WriteStart(int bufferSize, int bufferCount, int errorLimit, bool reportStatus)
{
    if (!bound())
        return Unusable();
    if (m_endpoint == 0)
        return NotAttached;
    if ((m_endpoint & 0x80) || bufferSize <= 0 || bufferCount <= 0)
        return BadParameter;
    if (m_writing)
        return StreamActive;
    m_writing = true;
    m_writeSize = bufferSize;
    m_writeCount = bufferCount;
    m_errorLimit = qMax(1, errorLimit);
    m_reportStatus = reportStatus;
    m_queued.clear();
    m_results.Clear();
    return Success;
}

uint32_t LibusbPipe::WriteQueue(const QByteArray &data, int tag)
{
    if (!m_writing)
        return m_context->attached() ? NoStream : NoDevice;
    if (!bound())
        return NoDevice;
    if (m_streamError)
        return m_streamError;
    // Capacity counts the transfer in flight: with bufferCount 2, one in flight plus one queued is
    // full.
    if (m_queued.size() + (m_writeInFlight ? 1 : 0) >= m_writeCount)
        return WRITE_QUEUE_FULL;
    // Data longer than bufferSize is cut to bufferSize.
    m_queued.append(qMakePair(data.left(m_writeSize), tag));
    ScheduleWrite();
    return Success;
}

void LibusbPipe::ScheduleWrite()
{
    // Writes go out one at a time through a queued call, so WriteQueue returns before anything is
    // submitted.
    if (m_writeScheduled || m_writeInFlight)
        return;
    m_writeScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_writeScheduled = false;
        WriteNext();
    }, Qt::QueuedConnection);
}

void LibusbPipe::WriteNext()
{
    if (!m_writing || m_writeInFlight || m_queued.isEmpty())
        return;
    const auto buffer = m_queued.takeFirst();
    LibusbTransfer *t = m_context->NewTransfer(this, buffer.first.size());
    memcpy(t->buffer.data(), buffer.first.constData(), static_cast<size_t>(buffer.first.size()));
    t->tag = buffer.second;
    t->stream = m_stream;
    const int r = m_context->Submit(t, m_endpoint, buffer.first.size());
    if (r == LIBUSB_SUCCESS) {
        m_transfers.append(t);
        m_writeInFlight = true;
        return;
    }
    m_context->Release(t);
    if (r == LIBUSB_ERROR_NO_DEVICE)
        Gone();
    else
        FinishWrite(buffer.second, LibusbStatus::FromError(r));
}

void LibusbPipe::WriteDone(LibusbTransfer *t, int status)
{
    m_writeInFlight = false;
    const int tag = t->tag;
    // A completed transfer that moved fewer bytes than asked counts as failed.
    const bool shortWrite = status == LIBUSB_TRANSFER_COMPLETED && t->transfer->actual_length < t->transfer->length;
    m_context->Release(t);
    if (!m_writing || status == LIBUSB_TRANSFER_CANCELLED)
        return;
    if (status == LIBUSB_TRANSFER_NO_DEVICE) {
        Gone();
        return;
    }
    const uint32_t result = shortWrite ? TransferFailed : LibusbStatus::FromTransfer(status);
    const int stream = m_stream;
    // The result is posted rather than handled inside libusb's callback, and dropped if the stream
    // changed meanwhile.
    QMetaObject::invokeMethod(this, [this, stream, tag, result] {
        if (stream == m_stream)
            FinishWrite(tag, result);
    }, Qt::QueuedConnection);
}

void LibusbPipe::FinishWrite(int tag, uint32_t status)
{
    const int stream = m_stream;
    if (status != Success && ++m_errors >= m_errorLimit)
        m_streamError = status;
    // The status is recorded before WriteComplete so its handlers can read it; either handler may
    // stop the stream, which is checked before going on.
    if (m_reportStatus) {
        m_results.Add(tag, status);
        Q_EMIT WriteStatusAvailable();
    }
    if (stream != m_stream || !m_writing)
        return;
    Q_EMIT WriteComplete();
    // The next buffer goes out only after both events were handled.
    if (stream == m_stream && m_writing && !m_queued.isEmpty())
        ScheduleWrite();
}

uint32_t LibusbPipe::WriteResult(int &tag)
{
    return m_results.Take(tag);
}

void LibusbPipe::WriteStop()
{
    StopStream();
}
