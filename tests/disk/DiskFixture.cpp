/*
 * Helpers that build saved-picture files for the disk tests. A name is joined from its fields,
 * with the taxi and user texts each padded or cut to 20 characters. The picture bytes are a small
 * JPEG padded with zero bytes to a fixed size. The two file helpers report failure as false or as
 * empty bytes.
 */
#include "tests/disk/DiskFixture.h"

#include <QBuffer>
#include <QFile>

QString SavedName(const QString &serial, const QString &fileNumber, const QString &date, const QString &time,
                  const QString &trig, const QString &taxi, const QString &user)
{
    return serial + ' ' + fileNumber + ' ' + date + ' ' + time + ' ' + trig + " 001 "
        + taxi.leftJustified(20, ' ', true) + ' ' + user.leftJustified(20, ' ', true) + "CH.jpg";
}

QByteArray SavedPictureBytes(const QColor &colour)
{
    // 64 by 48 is the size the browser test later expects Image2() to have.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // Padding to 70001 bytes assumes the 64 by 48 JPEG is smaller than that; the trailing zeros
    // sit after the JPEG's end marker.
    bytes.append(QByteArray(70001 - bytes.size(), '\0'));
    return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Returns true only if the file opened and every byte was written; a short write counts as
    // failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so comparing two missing files compares
    // equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
