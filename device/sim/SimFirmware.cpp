/*
 * Simulates a ZK4500s flashing new firmware. "C:5600" records the announced length and checksum,
 * and data packets of type 0x04 collect the image in received. A bare "C:56" then checks the
 * image, copies it into flash, updates SimIdentity's version and "C:50" text, and queues timed
 * progress replies. Start must come first: Program sets announcedLength back to -1, and data is
 * ignored while it is negative.
 */
#include "device/sim/SimFirmware.h"

#include "device/sim/SimIdentity.h"
#include "device/sim/SimUnit.h"

#include <QRegularExpression>

namespace {

// Little-endian words below 48 KiB, big-endian above: the unit's own sums.
void Sums(const QByteArray &image, quint16 *whole, quint16 *low, quint16 *high)
{
    *whole = *low = *high = 0;
    // Two bytes make one word, and an odd last byte pairs with zero: bytes 01 02 03 give words
    // 0x0201 and 0x0003, so whole is 0x0204.
    for (int i = 0; i < image.size(); i += 2) {
        const quint16 b0 = static_cast<uint8_t>(image.at(i));
        const quint16 b1 = i + 1 < image.size() ? static_cast<uint8_t>(image.at(i + 1)) : 0;
        *whole = static_cast<quint16>(*whole + b0 + 256 * b1);
        if (i < 49152)
            *low = static_cast<quint16>(*low + b0 + 256 * b1);
        else
            *high = static_cast<quint16>(*high + 256 * b0 + b1);
    }
}

QString Hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

constexpr int SectorSize = 4096;

}

QString SimFirmware::VersionInImage(const QByteArray &image)
{
    const int at = image.indexOf("FWVER=");
    // Only the first marker counts, and four bytes must follow its six characters.
    if (at < 0 || at + 10 > image.size())
        return QString();
    const QString digits = QString::fromLatin1(image.mid(at + 6, 4));
    return QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(digits).hasMatch() ? digits : QString();
}

QString SimFirmware::ChecksumText(const QByteArray &image, const QString &serial)
{
    quint16 whole, low, high;
    Sums(image, &whole, &low, &high);
    // Serial "35012345" is at or above 34000500, so its last field is the low block's sum. A
    // serial whose first eight characters are not a number reads as 0 and gets the whole sum.
    const bool twoBlocks = serial.left(8).toLongLong() >= 34000500;
    return QStringLiteral("0000") + Hex4(high) + QStringLiteral("0000") + Hex4(twoBlocks ? low : whole);
}

void SimFirmware::Register(SimUnit &unit)
{
    unit.AddCommand("C:56", [this, &unit](const QByteArray &command, SimResponder &out) {
        if (unit.Model() != SimModel::ZK4500s) {
            out.RawReply(QByteArrayLiteral("FAIL :01"));
            return;
        }
        // The start command "C:5600..." reaches this handler too: anything longer than "C:56" is
        // treated as a start.
        if (command.size() > 4)
            Start(command, out);
        else
            Program(unit, out);
    });

    unit.AddDataHandler(0x04, [this, &unit](const QByteArray &data, SimResponder &) {
        // Bytes count only after Start, and never past the announced length.
        if (announcedLength < 0 || received.size() >= announcedLength)
            return;
        QByteArray part = data.left(static_cast<int>(announcedLength - received.size()));
        // A cable pulled half way: only the first half of the image arrives.
        if (unit.options().flag(QStringLiteral("flash-cut")))
            part = part.left(part.size() / 2);
        received += part;
    });
}

void SimFirmware::Start(const QByteArray &command, SimResponder &out)
{
    // "C:5600", eight digits of length, eight of checksum.
    static const QRegularExpression layout(QStringLiteral("^C:5600([0-9]{8})([0-9]{8})$"));
    const auto match = layout.match(QString::fromLatin1(command));
    if (!match.hasMatch()) {
        out.RawReply(QByteArrayLiteral("FAIL :56"));
        return;
    }
    announcedLength = match.captured(1).toLongLong();
    // Only the low 16 bits are kept, so "00070000" compares as 4464, the same wrap the 16-bit sum
    // has.
    announcedSum = static_cast<quint16>(match.captured(2).toUInt());
    received.clear();
    out.Reply();
}

void SimFirmware::Program(SimUnit &unit, SimResponder &out)
{
    // "0001": not all of the image arrived; "0002": it arrived damaged.
    const qint64 length = announcedLength;
    // Cleared before the checks, so a repeated "C:56" without a new start answers "0001".
    announcedLength = -1;
    if (length < 0 || received.size() < length) {
        out.Reply(QStringLiteral("0001"));
        return;
    }
    quint16 whole, low, high;
    Sums(received, &whole, &low, &high);
    if (whole != announcedSum) {
        out.Reply(QStringLiteral("0002"));
        return;
    }
    out.Reply(QStringLiteral("0000"));

    flash = received;
    if (SimIdentity *identity = unit.Module<SimIdentity>()) {
        const QString version = VersionInImage(flash);
        if (!version.isEmpty())
            identity->firmware = version;
        identity->unitChecksums = ChecksumText(flash, identity->serial);
    }

    // Erasing first ("A" reports), then one report per 4 KiB sector written.
    // With no time between them, every report comes together with the
    // "0000" above, as from a unit whose reply was held up.
    const int step = qMax(0, unit.options().value(QStringLiteral("flash-step-ms"), QStringLiteral("5")).toInt());
    // Offsets grow by step. A 10000-byte image (three sectors) at step 5 sends "A000" at 5, "0001"
    // to "0003" at 10, 15 and 20, and "FFFF" at 25. Sector 10 would report "000A".
    int at = step;
    out.Reply(QStringLiteral("A000"), at);
    const int sectors = static_cast<int>((flash.size() + SectorSize - 1) / SectorSize);
    for (int sector = 1; sector <= sectors; ++sector) {
        at += step;
        out.Reply(Hex4(static_cast<quint16>(sector)), at);
    }
    if (!unit.options().flag(QStringLiteral("flash-no-end")))
        out.Reply(QStringLiteral("FFFF"), at + step);
}
