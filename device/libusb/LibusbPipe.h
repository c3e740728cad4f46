#pragma once

#include "device/UsbPipe.h"
#include "device/WriteResults.h"

#include <QList>
#include <QPair>
#include <memory>

class LibusbContext;
struct LibusbTransfer;

// A pipe on libusb: read streams keep bufferCount bulk IN transfers in
// flight and hand out each filled one through ReadTake; write streams send
// their queued buffers one at a time, in order. Transfers end inside libusb's
// event handling; the pipe's signals are sent later, from the event loop.
class LibusbPipe : public UsbPipe
{
    Q_OBJECT
public:
    explicit LibusbPipe(std::shared_ptr<LibusbContext> context);
    ~LibusbPipe() override;

    uint32_t OpenUnit(int unit) override;
    void CloseUnit() override;
    uint32_t AttachPipe(uint8_t endpoint) override;
    uint32_t ClearPipe() override;
    uint32_t ReadStart(int bufferSize, int bufferCount, int errorLimit) override;
    uint32_t ReadTake(QByteArray &data, int &count) override;
    void ReadStop() override;
    uint32_t WriteStart(int bufferSize, int bufferCount, int errorLimit, bool reportStatus) override;
    uint32_t WriteQueue(const QByteArray &data, int tag) override;
    uint32_t WriteResult(int &tag) override;
    void WriteStop() override;
    uint8_t endpoint() const override { return m_endpoint; }

    // From the context, inside libusb: a transfer of this pipe has ended.
    void TransferDone(LibusbTransfer *transfer);

private:
    bool bound() const;
    uint32_t Unusable() const;
    void StopStream();
    void Gone();
    void ReadDone(LibusbTransfer *transfer, int status);
    void WriteDone(LibusbTransfer *transfer, int status);
    void NotifyRead();
    void ScheduleWrite();
    void WriteNext();
    void FinishWrite(int tag, uint32_t status);

    std::shared_ptr<LibusbContext> m_context;
    bool m_open = false;
    int m_generation = -1;
    uint8_t m_endpoint = 0;
    int m_stream = 0;
    QList<LibusbTransfer *> m_transfers;
    int m_errorLimit = 5;
    int m_errors = 0;
    uint32_t m_streamError = 0;
    // Read stream.
    bool m_reading = false;
    int m_readSize = 0;
    QList<QByteArray> m_filled;
    bool m_readNotifyQueued = false;
    // Write stream.
    bool m_writing = false;
    int m_writeSize = 0;
    int m_writeCount = 0;
    bool m_reportStatus = false;
    QList<QPair<QByteArray, int>> m_queued;
    WriteResults m_results;
    bool m_writeScheduled = false;
    bool m_writeInFlight = false;
};
