// Firmware file names in the program folder and the version texts read
// from them: the catalogue's, the QV3 card copy's, and the boot loader
// file that goes with a QV3 firmware file.
#include "FuzzInput.h"
#include "firmware/CardProtocol.h"
#include "firmware/FirmwareNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int which = in.Byte();
    const QByteArray bytes = in.Rest();
    const QString name = which & 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    FUZZ_CHECK(FirmwareVersionText(name).size() <= 4);
    FUZZ_CHECK(CardProtocol::VersionText(name).size() <= 4);
    const QString boot = BootFileName(name);
    FUZZ_CHECK(boot.startsWith(QLatin1String("QV3Boot")));
    // A plain name keeps its companion plain: both are joined to the same folder.
    if (IsPlainFileName(name) && !name.isEmpty())
        FUZZ_CHECK(!boot.contains(QLatin1Char('/')));
    const QString start = CardProtocol::FirmwareStartCommand(in.Word(), 0, CardProtocol::VersionText(name));
    FUZZ_CHECK(start.startsWith(QLatin1String("C:5301")) && start.size() <= 6 + 6 + 6 + 4);
    return 0;
}
