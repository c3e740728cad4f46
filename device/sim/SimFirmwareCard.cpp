/*
 * Simulates a QV3 copying files to its memory card and programming from it; on any other model
 * every command fails with "FAIL :01". A start command opens a copy: "C:5301" for firmware with
 * length, sum and version, or "C:5302" for a boot file. Each "C:531" block is checked and appended
 * to buffer. "C:532" compares length and sum, stores the file and refreshes SimIdentity's "C:46"
 * text. "C:58" needs a stored firmware file.
 */
#include "device/sim/SimFirmwareCard.h"

#include "device/sim/SimIdentity.h"
#include "device/sim/SimUnit.h"

#include <QRegularExpression>

namespace {

QString Hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// Kept to 16 bits: 300 bytes of 0xFF add to 76500, returned as 10964.
quint16 ByteSum(const QByteArray &bytes)
{
    quint32 sum = 0;
    for (const char c : bytes)
        sum += static_cast<uint8_t>(c);
    return static_cast<quint16>(sum);
}

}

void SimFirmwareCard::Register(SimUnit &unit)
{
    auto qv3Only = [&unit](auto handler) {
        return [&unit, handler](const QByteArray &command, SimResponder &out) {
            if (unit.Model() != SimModel::QV3)
                out.RawReply(QByteArrayLiteral("FAIL :01"));
            else
                handler(command, out);
        };
    };
    unit.AddCommand("C:5301", qv3Only([this](const QByteArray &c, SimResponder &out) { Start(c, true, out); }));
    unit.AddCommand("C:5302", qv3Only([this](const QByteArray &c, SimResponder &out) { Start(c, false, out); }));
    unit.AddCommand("C:531", qv3Only([this, &unit](const QByteArray &c, SimResponder &out) { Block(unit, c, out); }));
    unit.AddCommand("C:532", qv3Only([this, &unit](const QByteArray &, SimResponder &out) { Finish(unit, out); }));
    unit.AddCommand("C:58", qv3Only([this, &unit](const QByteArray &, SimResponder &out) { ProgramFromCard(unit, out); }));
}

void SimFirmwareCard::Start(const QByteArray &command, bool firmware, SimResponder &out)
{
    static const QRegularExpression firmwareLayout(QStringLiteral("^C:5301([0-9]{6})([0-9]{6})(.{4})$"));
    static const QRegularExpression bootLayout(QStringLiteral("^C:5302([0-9]{6})([0-9]{6})$"));
    const auto match = (firmware ? firmwareLayout : bootLayout).match(QString::fromLatin1(command));
    if (!match.hasMatch()) {
        copying = false;
        out.RawReply(QByteArrayLiteral("FAIL :53"));
        return;
    }
    copying = true;
    copyingFirmware = firmware;
    // Six digits each, so the length is at most 999999; the sum is cut to 16 bits.
    announcedLength = match.captured(1).toInt();
    announcedSum = static_cast<quint16>(match.captured(2).toUInt());
    announcedVersion = firmware ? match.captured(3) : QString();
    buffer.clear();
    blocks = 0;
    badBlocks = 0;
    out.Reply();
}

void SimFirmwareCard::Block(SimUnit &unit, const QByteArray &command, SimResponder &out)
{
    // "C:531", the block's sum, 32 bytes: all as hexadecimal pairs.
    QByteArray bytes = QByteArray::fromHex(command.mid(5));
    // A block is "C:531" plus 66 uppercase hex digits: one checksum byte and 32 data bytes, 71
    // characters in all.
    const bool wellFormed = command.size() == 71 && bytes.size() == 33
        && QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(QString::fromLatin1(command.mid(5))).hasMatch();
    // Counts every block, good or bad, so card-bad-block is the position in the stream since
    // Start.
    const int block = blocks++;
    // --sim-card-bad-block N: block N (from 0) arrives with one byte damaged.
    bool ok = false;
    const int damaged = unit.options().value(QStringLiteral("card-bad-block"), QStringLiteral("-1")).toInt(&ok);
    // Flipping bit 0x10 of the first data byte moves the sum by 16, so the damaged block always
    // fails its check.
    if (wellFormed && ok && block == damaged)
        bytes[1] = static_cast<char>(bytes.at(1) ^ 0x10);
    quint32 sum = 0;
    for (int i = 1; i < bytes.size(); ++i)
        sum += static_cast<uint8_t>(bytes.at(i));
    // The checksum byte is the low byte of the data's sum: 32 bytes of 0x01 need "20" in front. A
    // block before any start, a malformed one or one failing its sum is counted as bad.
    if (!copying || !wellFormed || (sum & 0xFF) != static_cast<uint8_t>(bytes.at(0))) {
        ++badBlocks;
        out.RawReply(QByteArrayLiteral("FAIL :54"));
        return;
    }
    buffer += bytes.mid(1);
    out.Reply();
}

void SimFirmwareCard::Finish(SimUnit &unit, SimResponder &out)
{
    // A single bad block fails the copy even if it was sent again. Padding in the last block is
    // ignored: 40 bytes arrive as two 32-byte blocks, and only the first 40 are summed and kept.
    // The copy closes whatever the result.
    const bool passed = copying && badBlocks == 0 && buffer.size() >= announcedLength
        && ByteSum(buffer.left(announcedLength)) == announcedSum;
    const bool wasFirmware = copyingFirmware;
    copying = false;
    if (!passed) {
        out.Reply(QStringLiteral("1 COPY FAILED"));
        return;
    }
    const QByteArray file = buffer.left(announcedLength);
    if (wasFirmware) {
        cardFirmware = file;
        cardFirmwareSum = announcedSum;
        cardVersion = announcedVersion;
        cardHasFirmware = true;
    } else {
        cardBoot = file;
        cardBootSum = announcedSum;
    }
    // Boot sum, firmware sum and version, four characters each: 0x1A2B, 0x3C4D and "0301" give
    // "1A2B3C4D0301". A boot copy leaves the firmware part as it was.
    if (SimIdentity *identity = unit.Module<SimIdentity>())
        identity->cardValues = Hex4(cardBootSum) + Hex4(cardFirmwareSum) + (cardVersion.isEmpty() ? QStringLiteral("0000") : cardVersion);
    out.Reply(QStringLiteral("4 COPY OK"));
}

void SimFirmwareCard::ProgramFromCard(SimUnit &unit, SimResponder &out)
{
    if (!cardHasFirmware) {
        out.RawReply(QByteArrayLiteral("FAIL :58"));
        return;
    }
    if (SimIdentity *identity = unit.Module<SimIdentity>())
        identity->firmware = cardVersion;
    out.Reply();
    // Programming takes a while; then the unit starts again with the new firmware.
    unit.SetModelAfterRestart(SimModel::QV3);
    out.Restart(300);
}

// The file bytes are not saved. After Load, ProgramFromCard still works, since it uses only the
// flag and version.
QJsonObject SimFirmwareCard::Save() const
{
    QJsonObject o;
    o.insert(QStringLiteral("cardVersion"), cardVersion);
    o.insert(QStringLiteral("cardFirmwareSum"), cardFirmwareSum);
    o.insert(QStringLiteral("cardBootSum"), cardBootSum);
    o.insert(QStringLiteral("cardHasFirmware"), cardHasFirmware);
    return o;
}

void SimFirmwareCard::Load(const QJsonObject &state)
{
    if (state.isEmpty())
        return;
    cardVersion = state.value(QStringLiteral("cardVersion")).toString();
    cardFirmwareSum = static_cast<quint16>(state.value(QStringLiteral("cardFirmwareSum")).toInt());
    cardBootSum = static_cast<quint16>(state.value(QStringLiteral("cardBootSum")).toInt());
    cardHasFirmware = state.value(QStringLiteral("cardHasFirmware")).toBool();
}
