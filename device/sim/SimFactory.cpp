/*
 * Answers the simulated unit's self-test commands. Register reads the options for voltages, store
 * size, failing parts and stuck inputs, then installs one handler per command. Each handler
 * answers from the module's fields. A part listed as bad answers with a zeroed identity, or for
 * "adc" with a raw failure line. Button presses and LED states go through Save and Load. The
 * option-driven fields are rebuilt from options on every Register.
 */
#include "device/sim/SimFactory.h"

#include "device/sim/SimUnit.h"

#include <QRegularExpression>

QString SimFactory::VoltageReply(int cameraHundredths, int batteryHundredths)
{
    // Each value becomes four uppercase hex digits. For example, 1205 and 330 split into 12, 5, 3
    // and 30, giving "000C00050003001E".
    auto word = [](int value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); };
    return word(cameraHundredths / 100) + word(cameraHundredths % 100)
        + word(batteryHundredths / 100) + word(batteryHundredths % 100);
}

int SimFactory::ParseHundredths(const QString &text)
{
    // Accepts one to three whole digits, optionally followed by a point and one or two decimals.
    // Surrounding spaces are trimmed first.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    QString fraction = m.captured(2);
    // A single decimal counts as tenths: "12.5" pads to "50" and gives 1250, while "12" gives
    // 1200.
    while (fraction.size() < 2)
        fraction += QLatin1Char('0');
    return m.captured(1).toInt() * 100 + fraction.toInt();
}

void SimFactory::Register(SimUnit &unit)
{
    const SimOptions &o = unit.options();
    const bool qv3 = o.model == SimModel::QV3 || o.model == SimModel::QV3Boot;
    const QStringList volts = o.value(QStringLiteral("volts")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The first comma-separated value sets the camera supply and the second sets the battery. A
    // value that does not parse keeps the default.
    if (volts.size() >= 1 && ParseHundredths(volts.at(0)) >= 0)
        cameraHundredths = ParseHundredths(volts.at(0));
    if (volts.size() >= 2 && ParseHundredths(volts.at(1)) >= 0)
        batteryHundredths = ParseHundredths(volts.at(1));
    // Any store size other than 32, including no option at all, gives 64.
    storeMegabytes = o.value(QStringLiteral("store"), QStringLiteral("64")).toInt() == 32 ? 32 : 64;
    for (const QString &part : o.value(QStringLiteral("bad-part")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        badParts.insert(part.trimmed().toLower());
    const QStringList stuck = o.value(QStringLiteral("stuck-input")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    m_stuck[Door] = stuck.contains(QLatin1String("door"));
    m_stuck[Emergency] = stuck.contains(QLatin1String("emergency"));
    m_stuck[Meter] = stuck.contains(QLatin1String("meter"));

    // Installs one command whose answer is the good value, or the fixed bad value when the named
    // part is listed as bad. The good value is computed on each call, so a changed store size
    // shows in the next "C:02" answer.
    auto identity = [this, &unit](const QByteArray &cmd, const char *part, std::function<QString()> good, QString bad) {
        unit.AddCommand(cmd, [this, part, good, bad](const QByteArray &, SimResponder &out) {
            out.Reply(badParts.contains(QLatin1String(part)) ? bad : good());
        });
    };
    identity("C:00", "rom", [] { return QStringLiteral("001F0026"); }, QStringLiteral("00000000"));
    identity("C:01", "cam", [qv3] { return qv3 ? QStringLiteral("0080") : QStringLiteral("0090"); }, QStringLiteral("0000"));
    identity("C:02", "store", [this] { return storeMegabytes == 32 ? QStringLiteral("00EC0075") : QStringLiteral("00EC0076"); },
             QStringLiteral("00000000"));
    // A missing converter does not answer the unit's processor at all.
    unit.AddCommand("C:03", [this](const QByteArray &, SimResponder &out) {
        // A listed "adc" part gets a raw failure line instead of a reply.
        if (badParts.contains(QLatin1String("adc")))
            out.RawReply(QByteArrayLiteral("FAIL :03"));
        else
            out.Reply(QStringLiteral("0021"));
    });
    unit.AddCommand("C:05", [this](const QByteArray &, SimResponder &out) {
        out.Reply(VoltageReply(cameraHundredths, batteryHundredths));
    });

    // "C:040" both LEDs off, "C:041" red on, "C:042" green on.
    unit.AddCommand("C:040", [this](const QByteArray &, SimResponder &out) { greenLed = redLed = false; out.Reply(); });
    unit.AddCommand("C:041", [this](const QByteArray &, SimResponder &out) { greenLed = false; redLed = true; out.Reply(); });
    unit.AddCommand("C:042", [this](const QByteArray &, SimResponder &out) { greenLed = true; redLed = false; out.Reply(); });
    // The trigger inputs: an idle input is refused.
    const std::pair<QByteArray, Input> inputs[] = {{"C:043", Door}, {"C:044", Emergency}, {"C:045", Meter}};
    for (const auto &entry : inputs) {
        const Input input = entry.second;
        unit.AddCommand(entry.first, [this, input](const QByteArray &, SimResponder &out) {
            if (Active(input))
                out.Reply(QStringLiteral("1"));
            else
                out.RawReply(QByteArrayLiteral("FAIL :04"));
        });
    }
}

QJsonObject SimFactory::Save() const
{
    // Only the LED states and the pressed buttons are saved. Stuck inputs, bad parts and voltages
    // come from the options on every Register.
    QJsonObject o;
    o.insert(QStringLiteral("greenLed"), greenLed);
    o.insert(QStringLiteral("redLed"), redLed);
    o.insert(QStringLiteral("door"), m_pressed[Door]);
    o.insert(QStringLiteral("emergency"), m_pressed[Emergency]);
    o.insert(QStringLiteral("meter"), m_pressed[Meter]);
    return o;
}

void SimFactory::Load(const QJsonObject &state)
{
    // A missing or non-boolean key keeps the current value.
    greenLed = state.value(QStringLiteral("greenLed")).toBool(greenLed);
    redLed = state.value(QStringLiteral("redLed")).toBool(redLed);
    m_pressed[Door] = state.value(QStringLiteral("door")).toBool(m_pressed[Door]);
    m_pressed[Emergency] = state.value(QStringLiteral("emergency")).toBool(m_pressed[Emergency]);
    m_pressed[Meter] = state.value(QStringLiteral("meter")).toBool(m_pressed[Meter]);
}
