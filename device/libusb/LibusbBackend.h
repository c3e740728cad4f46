#pragma once

#include "device/UsbBackend.h"
#include "device/UsbId.h"

#include <QList>
#include <memory>

class LibusbContext;

// The bulk-pipe layer on libusb-1.0: finds the unit by its vendor:product
// id, runs the read and write streams as asynchronous bulk transfers and
// reports hot-plug arrival and removal, every event on the GUI thread.
class LibusbBackend : public UsbBackend
{
public:
    explicit LibusbBackend(const QList<UsbId> &ids);
    ~LibusbBackend() override;
    std::unique_ptr<UsbDevice> CreateDevice() override;
    std::unique_ptr<UsbPipe> CreatePipe() override;
    QList<AttachedUnit> Units() override;
    void SelectUnit(const QString &place) override;

private:
    std::shared_ptr<LibusbContext> m_context;
};
