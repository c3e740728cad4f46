/*
 * Lists every attached unit, either as tab-separated lines or as one JSON object. Units checks its
 * arguments, prepares the context and reads each unit the backend reports. It then prints a line
 * per unit or collects JSON objects for a single print at the end. UnitsCliCommands registers this
 * as the "units" command with its --json flag.
 */
#include "cli/CliContext.h"

#include "device/UsbBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString StateName(AttachedUnit::State state)
{
    // Gives the word used both in the text listing and in the JSON "state" field; a state outside
    // these three cases gives an empty string.
    switch (state) {
    case AttachedUnit::State::Free: return QStringLiteral("ready");
    case AttachedUnit::State::Busy: return QStringLiteral("busy");
    case AttachedUnit::State::Unopenable: return QStringLiteral("unavailable");
    }
    return QString();
}

QString SerialColumn(const CliContext::UnitReading &r)
{
    // A read serial wins; otherwise "none" marks a unit that reports it has no serial yet, and "-"
    // marks one whose serial is unknown.
    if (!r.serial.isEmpty())
        return r.serial;
    return r.serialNotSet ? QStringLiteral("none") : QStringLiteral("-");
}

QJsonObject Json(const CliContext::UnitReading &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("place"), r.unit.place);
    o.insert(QStringLiteral("state"), StateName(r.unit.state));
    o.insert(QStringLiteral("mode"), UnitModeNumber(r.unit.mode));
    o.insert(QStringLiteral("model"), AttachedUnit::ModelName(r.unit.mode));
    // Empty texts become JSON null rather than "", as in the help's field list.
    o.insert(QStringLiteral("serial"), r.serial.isEmpty() ? QJsonValue() : QJsonValue(r.serial));
    o.insert(QStringLiteral("serialNotSet"), r.serialNotSet);
    o.insert(QStringLiteral("usbSerial"), r.unit.usbSerial.isEmpty() ? QJsonValue() : QJsonValue(r.unit.usbSerial));
    o.insert(QStringLiteral("firmware"), r.firmware.isEmpty() ? QJsonValue() : QJsonValue(r.firmware));
    o.insert(QStringLiteral("problem"), r.unit.problem.isEmpty() ? QJsonValue() : QJsonValue(r.unit.problem));
    return o;
}

// Every unit on the bus, one line each: bus place, model, serial number
// ("none" for a unit that has none yet, "-" when it could not be asked),
// firmware version, and for a unit that could not be asked why.
int Units(CliContext &c, QStringList args)
{
    // --json is accepted anywhere and every copy is removed; any other argument left over is a
    // usage error, exit code 2.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (!args.isEmpty())
        return 2;
    // The bus is read without opening any unit for the whole run.
    QString error;
    // A failed Prepare ends the command through Fail with its message, before any unit is read.
    if (!c.Prepare(&error))
        return c.Fail(error);
    QJsonArray array;
    for (const AttachedUnit &unit : c.backend()->Units()) {
        const CliContext::UnitReading r = c.ReadUnit(unit);
        if (json) {
            array.append(Json(r));
            // In JSON mode nothing is printed per unit; the whole array goes out once, after the
            // loop.
            continue;
        }
        c.out() << r.unit.place << '\t' << AttachedUnit::ModelName(r.unit.mode) << '\t' << SerialColumn(r) << '\t'
                << (r.firmware.isEmpty() ? QStringLiteral("-") : r.firmware);
        // Only busy or unavailable units get a fifth column, such as "busy: " followed by the
        // unit's problem text.
        if (r.unit.state != AttachedUnit::State::Free)
            c.out() << '\t' << StateName(r.unit.state) << ": " << r.unit.problem;
        c.out() << '\n';
    }
    if (json)
        c.PrintJson({{QStringLiteral("ok"), true}, {QStringLiteral("units"), array}});
    c.out().flush();
    return 0;
}

}

const QList<CliCommand> &UnitsCliCommands()
{
    static const QList<CliCommand> commands = {
        CliCommand{"units", "units [--json]        every attached unit: bus place, model, serial number, firmware version "
                            "(busy or unavailable units say so); needs no --unit",
                   Units, false,
                   "  --json  {\"ok\", \"units\": [{\"place\", \"state\": ready|busy|unavailable, \"mode\", \"model\", \"serial\",\n"
                   "          \"serialNotSet\", \"usbSerial\", \"firmware\", \"problem\"}], \"error\"}\n"}
            .Flag("json"),
    };
    return commands;
}
