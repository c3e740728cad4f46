/*
 * Simulates the camera's converter registers and live picture. The registers start from the
 * power-up table; "C:37" writes them and "C:38" reads them. Each "C:57" on a ZK4500s sends one
 * grey frame from Scene, whose brightness and contrast come from registers 0A and 0B. frame
 * advances only when a picture is actually sent, and both the registers and frame survive Save and
 * Load.
 */
#include "device/sim/SimLive.h"

#include "device/sim/SimUnit.h"

#include <cctype>

namespace {

// The unit's converter after power-up.
const std::pair<int, int> kPowerUp[] = {{0x02, 0xC0}, {0x03, 0x33}, {0x08, 0x88}, {0x09, 0x01}, {0x0A, 0x80}, {0x0B, 0x47}};

// Accepts one or two hex digits, so a value is always 0 to 255 and fits as an index into the 256
// registers.
bool ParseHex(const QByteArray &text, int *value)
{
    if (text.isEmpty() || text.size() > 2)
        return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    *value = text.toInt(nullptr, 16);
    return true;
}

}

int SimLive::SceneLevel(int frame, int column, int row)
{
    // A bar four columns wide sweeps across the picture.
    const int bar = (frame * 3) % Columns;
    if (column >= bar && column < bar + 4)
        return 255;
    // A chequered patch in the lower half.
    if (row >= 180 && row < 244 && column >= 40 && column < 136)
        return (((column - 40) / 8 + (row - 180) / 8) % 2) ? 220 : 30;
    // The background: dark at the top, light at the bottom.
    return 16 + (row * 200) / (Rows - 1);
}

QByteArray SimLive::Scene(int frameNumber) const
{
    // Contrast 0x47 and brightness 0x80 show the scene as it is.
    const double gain = registers[0x0B] / 71.0;
    // Register 0B at 0x8E doubles the contrast: level 200 maps to 72 * 2 + 128 = 272, clamped to
    // 255. The table is built once per frame rather than per pixel.
    const int offset = registers[0x0A] - 0x80;
    quint8 map[256];
    for (int v = 0; v < 256; ++v)
        map[v] = static_cast<quint8>(qBound(0, static_cast<int>((v - 128) * gain + 128 + offset), 255));

    // Row by row, one byte per pixel: 176 * 272 = 47872 bytes.
    QByteArray picture(Columns * Rows, '\0');
    auto *p = reinterpret_cast<quint8 *>(picture.data());
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            *p++ = map[SceneLevel(frameNumber, c, r)];
    return picture;
}

void SimLive::Register(SimUnit &unit)
{
    const SimOptions &o = unit.options();
    silent = o.flag(QStringLiteral("live-silent"));
    registers.fill(0);
    for (const auto &reg : kPowerUp)
        registers[static_cast<size_t>(reg.first)] = static_cast<quint8>(reg.second);

    unit.AddCommand("C:57", [this, &unit](const QByteArray &cmd, SimResponder &out) {
        // Only the bare command starts a stream; anything longer that arrives here is refused.
        if (cmd != "C:57") {
            out.RawReply(QByteArrayLiteral("FAIL :01"));
            return;
        }
        streaming = true;
        out.Reply();
        // Only the ZK4500s has the file-in pipe the picture travels on.
        if (!silent && unit.Model() == SimModel::ZK4500s)
            out.FileIn(Scene(frame++));
    });
    unit.AddCommand("C:571", [this](const QByteArray &, SimResponder &out) {
        streaming = false;
        out.Reply();
    });
    unit.AddCommand("C:37", [this](const QByteArray &cmd, SimResponder &out) {
        int reg = 0, value = 0;
        // "C:37", two hex digits of register, then one or two of value: "C:370B8E" sets 0B to
        // 0x8E.
        if (cmd.size() < 7 || !ParseHex(cmd.mid(4, 2), &reg) || !ParseHex(cmd.mid(6), &value)) {
            out.RawReply(QByteArrayLiteral("FAIL :01"));
            return;
        }
        registers[static_cast<size_t>(reg)] = static_cast<quint8>(value);
        out.Reply();
    });
    unit.AddCommand("C:38", [this](const QByteArray &cmd, SimResponder &out) {
        int reg = 0;
        if (cmd.size() != 6 || !ParseHex(cmd.mid(4, 2), &reg)) {
            out.RawReply(QByteArrayLiteral("FAIL :01"));
            return;
        }
        out.Reply(QStringLiteral("%1").arg(registers[static_cast<size_t>(reg)], 2, 16, QLatin1Char('0')).toUpper());
    });
}

QJsonObject SimLive::Save() const
{
    // Only the registers that hold something, by their two-digit number.
    QJsonObject regs;
    for (size_t i = 0; i < registers.size(); ++i)
        if (registers[i] != 0)
            regs.insert(QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper(), registers[i]);
    QJsonObject o;
    o.insert(QStringLiteral("registers"), regs);
    o.insert(QStringLiteral("frame"), frame);
    return o;
}

void SimLive::Load(const QJsonObject &state)
{
    // Zeroed first, so registers that were zero when saved, and so left out, come back as zero. A
    // state without "registers" keeps the current ones.
    if (state.contains(QStringLiteral("registers"))) {
        const QJsonObject regs = state.value(QStringLiteral("registers")).toObject();
        registers.fill(0);
        for (auto it = regs.begin(); it != regs.end(); ++it) {
            bool ok = false;
            const int reg = it.key().toInt(&ok, 16);
            if (ok && reg >= 0 && reg < static_cast<int>(registers.size()))
                registers[static_cast<size_t>(reg)] = static_cast<quint8>(it.value().toInt());
        }
    }
    frame = state.value(QStringLiteral("frame")).toInt(frame);
}
