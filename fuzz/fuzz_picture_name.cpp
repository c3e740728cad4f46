// Saved picture file names read back by character position (the disk
// browser, the copy dialog, the printed page), and the names the program
// makes from the unit's serial number, taxi number and user text.
#include "FuzzInput.h"
#include "pictures/PictureNames.h"
#include "pictures/disk/DiskPictureName.h"

#include <QDir>

namespace {

bool LeavesNoFolder(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."))
        && !name.contains(QChar(0));
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    const int which = in.Byte();
    const QByteArray bytes = in.Rest();
    // Names on disk come as UTF-8 or, from older copies, as 8-bit text.
    const QString name = which & 1 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);

    const DiskPictureName read(name);
    FUZZ_CHECK(read.ReadByFields() || read.SerialNumber().size() <= 8);
    FUZZ_CHECK(read.SerialNumber().size() <= name.size());
    FUZZ_CHECK(read.FileNumber().size() <= 8);
    FUZZ_CHECK(read.TaxiNumber().size() <= 20);
    FUZZ_CHECK(read.UserString().size() <= 20);
    FUZZ_CHECK(read.DateTime().size() <= 19);
    (void)read.ImageDateDayFirst();
    const int trig = read.TrigCode();
    FUZZ_CHECK(trig >= 0 && trig <= (read.ReadByFields() ? 999 : 9));
    (void)read.TriggerText();
    (void)read.Chars(in.Byte() - 8, in.Byte());

    // The unit's texts cut into the three fields that end up in a name.
    const QString serial = name.left(12);
    const QString taxi = name.mid(12, 24);
    const QString user = name.mid(36);
    const QString safe = PictureNames::SafeNameText(name);
    FUZZ_CHECK(safe.size() == name.size());
    FUZZ_CHECK(LeavesNoFolder(safe));
    const QString folder = PictureNames::PictureFolder(QStringLiteral("/p"), serial);
    FUZZ_CHECK(QDir::cleanPath(folder).startsWith(QLatin1String("/p/SNo")));
    const QString file = PictureNames::PictureFileName(serial, QStringLiteral("00000001 20240102 10203040 1 001"), taxi, user);
    FUZZ_CHECK(LeavesNoFolder(file) && file.endsWith(QLatin1String("CH.jpg")));
    return 0;
}
