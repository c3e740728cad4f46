#include "device/libusb/LibusbBackend.h"

#include "device/UsbDevice.h"
#include "device/UsbPipe.h"
#include "device/UsbStatus.h"

// Placeholder until the libusb streams land: reports that no unit can be opened.
namespace {
class NoDevice : public UsbDevice
{
public:
    int CountUnits(const QString &) override { return 0; }
    uint32_t OpenUnit(int) override { return UsbStatus::NoDevice; }
    void CloseUnit() override {}
    uint32_t DeclareInterface(int, int, int) override { return UsbStatus::NotOpen; }
    uint32_t ApplyConfiguration(int) override { return UsbStatus::NotOpen; }
    void ClearInterfaces() override {}
    uint32_t PrepareNotify(const QString &) override { return 0; }
    uint32_t EnableNotify(const QString &) override { return 0; }
};
class NoPipe : public UsbPipe
{
public:
    uint32_t OpenUnit(int) override { return UsbStatus::NoDevice; }
    void CloseUnit() override {}
    uint32_t AttachPipe(uint8_t) override { return UsbStatus::NotOpen; }
    uint32_t ClearPipe() override { return UsbStatus::NotOpen; }
    uint32_t ReadStart(int, int, int) override { return UsbStatus::NotOpen; }
    uint32_t ReadTake(QByteArray &, int &count) override { count = 0; return UsbStatus::NotOpen; }
    void ReadStop() override {}
    uint32_t WriteStart(int, int, int, bool) override { return UsbStatus::NotOpen; }
    uint32_t WriteQueue(const QByteArray &, int) override { return UsbStatus::NotOpen; }
    uint32_t WriteResult(int &) override { return UsbStatus::NoResult; }
    void WriteStop() override {}
    uint8_t endpoint() const override { return 0; }
};
}

class LibusbContext {};

LibusbBackend::LibusbBackend(const QList<UsbId> &) {}
LibusbBackend::~LibusbBackend() = default;
std::unique_ptr<UsbDevice> LibusbBackend::CreateDevice() { return std::make_unique<NoDevice>(); }
std::unique_ptr<UsbPipe> LibusbBackend::CreatePipe() { return std::make_unique<NoPipe>(); }
