// Configuration files "*.ZK4" as read from the program folder, for both
// layouts of the trigger string, and the trigger string's items.
#include "FuzzInput.h"
#include "config/ConfigFile.h"
#include "config/ConfigLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    // Old firmware keeps a fixed tail in the trigger string.
    const QString softVer = in.Byte() & 1 ? QStringLiteral("0210") : QStringLiteral("0220");
    const QByteArray text = in.Rest();

    UnitConfig cfg;
    QString why;
    if (ConfigFile::Decode(text, softVer, &cfg, &why)) {
        FUZZ_CHECK(cfg.Config.size() == UnitConfig::ConfigWidth);
        const QByteArray again = ConfigFile::Encode(cfg);
        FUZZ_CHECK(again.size() == 174);
        // What was read is written back and reads back the same, unless a
        // broken file put line ends inside a field.
        UnitConfig reread;
        FUZZ_CHECK(ConfigFile::Decode(again, softVer, &reread, &why));
        const QString fields = cfg.Config + cfg.TaxiNumber + cfg.UserString + cfg.BaudRate;
        if (!fields.contains(QLatin1Char('\n')))
            FUZZ_CHECK(ConfigFile::Encode(reread) == again);
    } else {
        FUZZ_CHECK(!why.isEmpty());
    }

    const QString config = QString::fromLatin1(text.left(64));
    for (int position = 1; position <= 45; ++position) {
        const int value = ConfigLayout::ItemAt(config, position, 3);
        FUZZ_CHECK(value >= 0 && value <= 999);
    }
    FUZZ_CHECK(ConfigLayout::Value(QString::fromLatin1(text)) >= 0);
    return 0;
}
