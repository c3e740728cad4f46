#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>

// One pipe of the bulk-pipe layer: bound to one endpoint of the open unit,
// it runs either a read stream (a pool of buffers kept in flight, filled
// buffers handed out by ReadTake) or a write stream (up to a number of
// buffers queued, each written once in order). Events are always delivered
// on the GUI thread.
//
// A write stream that reports statuses emits WriteStatusAvailable and then
// WriteComplete after each buffer is written, and only starts writing the
// next queued buffer after both were delivered; so a caller that stops the
// stream on the first good result sends its buffer exactly once.
class UsbPipe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~UsbPipe() override = default;

    virtual uint32_t OpenUnit(int unit) = 0;
    virtual void CloseUnit() = 0;
    virtual uint32_t AttachPipe(uint8_t endpoint) = 0;
    virtual uint32_t ClearPipe() = 0;

    virtual uint32_t ReadStart(int bufferSize, int bufferCount, int errorLimit) = 0;
    // Copies one filled buffer into data from index 0 (data grows if it is
    // too small) and sets count; READ_QUEUE_EMPTY when none is waiting.
    virtual uint32_t ReadTake(QByteArray &data, int &count) = 0;
    virtual void ReadStop() = 0;

    virtual uint32_t WriteStart(int bufferSize, int bufferCount, int errorLimit, bool reportStatus) = 0;
    // Queues the first bufferSize bytes of data (all of it when shorter).
    virtual uint32_t WriteQueue(const QByteArray &data, int tag) = 0;
    virtual uint32_t WriteResult(int &tag) = 0;
    virtual void WriteStop() = 0;

    virtual uint8_t endpoint() const = 0;

Q_SIGNALS:
    void ReadComplete();
    void WriteComplete();
    void WriteStatusAvailable();
};
