/*
 * Declares the simulated UsbDevice and UsbPipe the host code drives in place of real USB access,
 * both bound by reference to one SimBus. The device covers unit counting, opening, configuration
 * and plug notifications; the pipe holds one endpoint with an optional read stream of at most
 * bufferCount filled buffers and a write stream of tagged buffers. NotifyArrival, NotifyRemoval,
 * DataWaiting and UnitGone are the entry points for the simulated unit's side.
 */
#pragma once

#include "device/UsbDevice.h"
#include "device/UsbPipe.h"
#include "device/WriteResults.h"

#include <QList>
#include <QPointer>

class SimBus;

class SimDevice : public UsbDevice
{
    Q_OBJECT
public:
    explicit SimDevice(SimBus &bus);
    ~SimDevice() override;

    int CountUnits(const QString &interfaceGuid) override;
    uint32_t OpenUnit(int unit) override;
    void CloseUnit() override;
    uint32_t DeclareInterface(int interface, int alternate, int transferSize) override;
    uint32_t ApplyConfiguration(int configuration) override;
    void ClearInterfaces() override;
    uint32_t PrepareNotify(const QString &interfaceGuid) override;
    uint32_t EnableNotify(const QString &interfaceGuid) override;
    QString place() const override;

    void NotifyArrival();
    void NotifyRemoval();

private:
    SimBus &m_bus;
    bool m_open = false;
    bool m_notify = false;
};

class SimPipe : public UsbPipe
{
    Q_OBJECT
public:
    explicit SimPipe(SimBus &bus);
    ~SimPipe() override;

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

    // The bus has IN data for this pipe's endpoint.
    void DataWaiting();
    // The unit left: every stream ends without further events.
    void UnitGone();

private:
    void Fill();
    void WriteNext();
    void ScheduleWrite();
    bool usable() const;

    SimBus &m_bus;
    bool m_open = false;
    // 0 while no pipe is attached; bit 0x80 set for an IN endpoint.
    uint8_t m_endpoint = 0;
    // Read stream.
    bool m_reading = false;
    int m_readSize = 0;
    int m_readCount = 0;
    // Buffers ready for ReadTake, at most m_readCount; an empty entry ends a transfer.
    QList<QByteArray> m_filled;
    // Slices of the current bus transfer not yet moved into m_filled.
    QList<QByteArray> m_pendingChunks;
    bool m_readNotifyQueued = false;
    // Write stream.
    bool m_writing = false;
    int m_writeSize = 0;
    int m_writeCount = 0;
    bool m_reportStatus = false;
    // Buffers waiting for the bus with their host tags, at most m_writeCount.
    QList<QPair<QByteArray, int>> m_queued;
    WriteResults m_results;
    bool m_writeScheduled = false;
    // Bumped by ClearPipe, ReadStop, WriteStop and UnitGone; queued callbacks compare it to drop
    // events of an ended stream.
    int m_streamId = 0;
};
