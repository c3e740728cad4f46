// Short hexadecimal replies: the factory test's voltages ("C:05"), the
// video converter's registers ("C:38"), and the converters they go through.
#include "FuzzInput.h"
#include "info/HexConvert.h"
#include "live/RegisterBank.h"
#include "live/VideoRegisterPanel.h"
#include "factory/VoltageReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int which = in.Byte();
    const QByteArray bytes = in.Rest();
    const QString reply = which & 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    const VoltageReading v = VoltageReading::FromReply(reply);
    FUZZ_CHECK(v.cameraHundredths() >= 0 && v.cameraHundredths() <= 0xFFFF * 101);
    FUZZ_CHECK(v.batteryHundredths() >= 0 && v.batteryHundredths() <= 0xFFFF * 101);
    FUZZ_CHECK(!v.CameraText().isEmpty() && !v.BatteryText().isEmpty());
    (void)v.CameraInRange();
    (void)v.BatteryInRange();

    const int h = HexStrToDec(reply);
    FUZZ_CHECK(h >= 0 && h <= 15);
    const int w = WrdStrToDec(reply);
    FUZZ_CHECK(w >= 0 && w <= 0xFFFF);

    int value = -1;
    if (VideoRegisterPanel::ParseRegisterReply(reply, &value))
        FUZZ_CHECK(value >= 0 && value <= 255);
    const int shown = VideoRegisterPanel::RegisterValue(reply);
    FUZZ_CHECK(shown >= 0 && shown <= 255);

    // A register value as the operator types it into the value box.
    RegisterBank bank;
    bank.text = reply;
    value = -1;
    if (bank.Value(&value))
        FUZZ_CHECK(value >= 0 && value <= 255);
    return 0;
}
