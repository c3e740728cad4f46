/*
 * Builds seeded pseudo-random firmware images, optionally stamped with the version tag at byte
 * offset 16, and writes them to files; ImageWithFullSums keeps trying seeds until every sum needs
 * four hex digits.
 */
#include "FirmwareFixture.h"

#include "firmware/FirmwareSums.h"

#include <QFile>
#include <random>

namespace FirmwareFixture {

QByteArray Image(int length, quint32 seed, const QString &version)
{
    std::mt19937 random(seed);
    QByteArray bytes(length, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random() & 0xFF);
    const QByteArray tag = "FWVER=" + version.toLatin1();
    // The tag is left out when no version is given or the image is too short to hold it after the
    // first 16 bytes.
    if (!version.isEmpty() && length >= 16 + tag.size())
        bytes.replace(16, tag.size(), tag);
    return bytes;
}

QByteArray ImageWithFullSums(int length, quint32 seed, const QString &version)
{
    // Seeds are tried upwards from seed with no upper bound; HighSum counts only for images longer
    // than LowBlockEnd.
    for (quint32 s = seed;; ++s) {
        const QByteArray bytes = Image(length, s, version);
        const FirmwareSums sums = ComputeFirmwareSums(bytes);
        if (sums.WordSum >= 0x1000 && sums.LowSum >= 0x1000 && (length <= FirmwareSums::LowBlockEnd || sums.HighSum >= 0x1000))
            return bytes;
    }
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}
