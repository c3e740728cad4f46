/*
 * Command-line handling for the simulated unit: one table of every --sim- option with its help,
 * model name conversion, the fault syntax and the split of one option set into per-unit sets.
 * Parse takes the simulator options out of the argument list and keeps the rest in order; only
 * latency, seed, state and fault are converted, every other option is stored as text in the values
 * map. ForUnit derives each unit's model, serial number, seed and state file from that set, and
 * Usage prints the same table Parse checks names against.
 */
#include "device/sim/SimTypes.h"

namespace {

struct OptionSpec
{
    const char *name;  // without "--sim-"
    // Flags are stored with an empty value, so flag() finds them through contains.
    bool takesValue;
    // The help text starts with the value placeholder and is padded so the descriptions line up in
    // Usage.
    const char *help;
};

// Every option the simulated unit understands.
const OptionSpec kOptions[] = {
    {"latency", true, "MS       reply latency in milliseconds"},
    {"seed", true, "N           seed for everything the unit makes up"},
    {"state", true, "FILE       keep the unit's whole state in FILE between runs"},
    {"fault", true, "KIND[,PREFIX[,COUNT]]  no-reply, garbage, short, remove, refuse or late:MS, on commands beginning PREFIX"},
    {"serial", true, "TEXT[,TEXT...]  serial number (default 35012345); one per unit, \"none\" for a unit without"},
    {"firmware", true, "TEXT    firmware version text (default 0220, QV3 0301)"},
    {"baud", true, "CODE        baud code the unit holds (default 0)"},
    {"taxi", true, "TEXT        taxi number the unit holds"},
    {"erase-reply", true, "TEXT reply data to C:59 (default empty)"},
    {"usb-serial", true, "TEXT  serial string in the unit's USB descriptor (emulated USB bus only)"},
    {"new-unit", false, "       a unit that has no serial number (and no pictures) yet"},
    {"endpoints", true, "EP,EP,...  present these endpoint addresses (hex) instead of the model's"},
    {"absent", false, "         start with the unit unplugged"},
    {"pictures", true, "N       number of stored pictures (default 24, 0 for a new unit)"},
    {"picture-size", true, "MIN[:MAX]  stored picture sizes in bytes"},
    {"flash-cut", false, "      the firmware image on the file-out pipe arrives cut to half"},
    {"flash-no-end", false, "   programming the flash never reports its end (FFFF)"},
    {"flash-step-ms", true, "MS  time between the flash programming reports (default 5; 0: all come with the reply)"},
    {"card-bad-block", true, "N  data block N (from 0) of a card copy arrives damaged"},
    {"corrupt-pages", true, "N   the next N picture directory pages carry a count above the page's maximum"},
    {"corrupt-from", true, "P    corrupt pages begin after the first P pages of a read (default 0)"},
    {"short-pages", true, "N     the next N directory pages after a read's first announce more entries than they carry"},
    {"remove-in-picture", true, "K  the unit leaves in the middle of sending the K-th picture asked for"},
    {"live-silent", false, "    answer C:57 but send no live picture"},
    {"volts", true, "CAM[,BAT]  camera supply and battery volts (default 12.05,3.30)"},
    {"bad-part", true, "P[,P...]  failing parts: adc (no converter), cam, store, rom"},
    {"store", true, "MB        picture memory size, 32 or 64 (default 64)"},
    {"stuck-input", true, "IN[,IN...]  trigger inputs stuck active: door, emergency, meter"},
};

// Exact, case-sensitive match; nullptr makes Parse report an unknown option.
const OptionSpec *FindOption(const QString &name)
{
    for (const OptionSpec &spec : kOptions)
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

// Example: "late:200,C:54,2" gives Late, delayMs 200, prefix "C:54", count 2; "garbage" alone
// gives an empty prefix and count -1.
bool ParseFault(const QString &text, SimFault *fault)
{
    // KIND[,PREFIX[,COUNT]]: commands keep their colons, so fields are comma separated.
    const QStringList parts = text.split(QLatin1Char(','));
    // More than three fields is refused.
    if (parts.size() > 3)
        return false;
    const QString kind = parts.value(0);
    if (kind == QLatin1String("no-reply"))
        fault->kind = SimFault::NoReply;
    else if (kind == QLatin1String("garbage"))
        fault->kind = SimFault::Garbage;
    else if (kind == QLatin1String("short"))
        fault->kind = SimFault::Short;
    else if (kind == QLatin1String("remove"))
        fault->kind = SimFault::Remove;
    else if (kind == QLatin1String("refuse"))
        fault->kind = SimFault::Refuse;
    else if (kind.startsWith(QLatin1String("late:"))) {
        bool ok = false;
        fault->kind = SimFault::Late;
        // The text after "late:" must be a non-negative integer, so "late:" or "late:-5" fails.
        fault->delayMs = kind.mid(5).toInt(&ok);
        if (!ok || fault->delayMs < 0)
            return false;
    } else
        return false;
    // A missing prefix gives an empty one, which SimFault takes as every command.
    fault->prefix = parts.value(1).toLatin1();
    // Without a third field the fault repeats for ever; an explicit count must be a non-negative
    // integer, 0 included.
    fault->count = -1;
    if (parts.size() == 3) {
        bool ok = false;
        fault->count = parts.at(2).toInt(&ok);
        if (!ok || fault->count < 0)
            return false;
    }
    return true;
}

}

// The lower-case names used on the command line; empty for a value outside the enum.
QString SimModelName(SimModel model)
{
    switch (model) {
    case SimModel::ZK4500s: return QStringLiteral("zk4500s");
    case SimModel::QV3: return QStringLiteral("qv3");
    case SimModel::ZK4500sBoot: return QStringLiteral("zk4500s-boot");
    case SimModel::QV3Boot: return QStringLiteral("qv3-boot");
    }
    return QString();
}

bool ParseSimModel(const QString &name, SimModel *model)
{
    // Only the names SimModelName returns are accepted, with matching case.
    for (SimModel m : {SimModel::ZK4500s, SimModel::QV3, SimModel::ZK4500sBoot, SimModel::QV3Boot}) {
        if (name == SimModelName(m)) {
            *model = m;
            return true;
        }
    }
    return false;
}

bool SimOptions::Parse(QStringList &args, SimOptions *options, bool *enabled, QString *error)
{
    *enabled = false;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args.at(i);
        QString inlineValue;
        bool hasInline = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        // "=" splits a value only from arguments starting "--sim", so "--sim-latency=50" and
        // "--sim-latency 50" are the same; other arguments pass through whole.
        if (arg.startsWith(QLatin1String("--sim")) && eq > 0) {
            inlineValue = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasInline = true;
        }
        // Without an inline value the next argument is consumed and i advanced past it, so it is
        // not read as an option; at the end of the list it fails.
        auto takeValue = [&](QString *value) {
            if (hasInline) {
                *value = inlineValue;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            *value = args.at(++i);
            return true;
        };
        if (arg == QLatin1String("--simulate")) {
            QString names;
            bool ok = takeValue(&names);
            // Each --simulate replaces the earlier list; after the first bad name nothing more is
            // added and the option fails.
            options->models.clear();
            for (const QString &name : names.split(QLatin1Char(','))) {
                SimModel model;
                ok = ok && ParseSimModel(name, &model);
                if (ok)
                    options->models << model;
            }
            if (!ok || options->models.isEmpty()) {
                *error = QStringLiteral("--simulate needs one of zk4500s, qv3, zk4500s-boot, qv3-boot, "
                                        "or several separated by commas");
                return false;
            }
            // The first listed model is also the single-unit model.
            options->model = options->models.first();
            *enabled = true;
        } else if (arg.startsWith(QLatin1String("--sim-"))) {
            const QString key = arg.mid(6);
            const OptionSpec *spec = FindOption(key);
            if (!spec) {
                *error = QStringLiteral("unknown simulator option %1").arg(arg);
                return false;
            }
            QString value;
            // A flag given with "=text" keeps an empty value; the text is dropped.
            if (spec->takesValue && !takeValue(&value)) {
                *error = QStringLiteral("%1 needs a value").arg(arg);
                return false;
            }
            bool ok = true;
            if (key == QLatin1String("latency")) {
                options->latencyMs = value.toInt(&ok);
                ok = ok && options->latencyMs >= 0;
            } else if (key == QLatin1String("seed")) {
                options->seed = value.toUInt(&ok);
            } else if (key == QLatin1String("state")) {
                options->stateFile = value;
                // An empty state file name is refused.
                ok = !value.isEmpty();
            } else if (key == QLatin1String("fault")) {
                SimFault fault;
                ok = ParseFault(value, &fault);
                // Faults accumulate in the order given.
                if (ok)
                    options->faults.push_back(fault);
            } else {
                // A later occurrence of the same option replaces the earlier value.
                options->values.insert(key, value);
            }
            if (!ok) {
                *error = QStringLiteral("bad value for %1: %2").arg(arg, value);
                return false;
            }
        } else {
            // Arguments that are not the simulator's stay in their order.
            rest << args.at(i);
        }
    }
    // args is replaced only on success; a failure leaves it as given, though options may already
    // be partly filled.
    args = rest;
    return true;
}

SimOptions SimOptions::ForUnit(int index) const
{
    // models is cleared so the copy describes one unit; an index past the list keeps the copied
    // model.
    SimOptions unit = *this;
    unit.models.clear();
    if (index < models.size())
        unit.model = models.at(index);
    const QStringList serials = value(QStringLiteral("serial")).split(QLatin1Char(','));
    // A comma list picks the index-th entry: with "111,none", unit 0 gets 111 and unit 1 becomes a
    // new unit without a serial, as does a unit past the list's end.
    if (serials.size() > 1) {
        const QString serial = serials.value(index).trimmed();
        if (serial.isEmpty() || serial == QLatin1String("none")) {
            unit.values.remove(QStringLiteral("serial"));
            unit.values.insert(QStringLiteral("new-unit"), QString());
        } else {
            unit.values.insert(QStringLiteral("serial"), serial);
        }
    } else if (index > 0) {
        const QString first = value(QStringLiteral("serial"), QStringLiteral("35012345"));
        bool number = false;
        const qlonglong n = first.toLongLong(&number);
        unit.values.insert(QStringLiteral("serial"),
                           number ? QString::number(n + index).rightJustified(first.size(), QLatin1Char('0'))
                                  : first + QString::number(index));
    }
    // Each unit took pictures of its own.
    unit.seed = seed + static_cast<quint32>(index);
    // Unit 0 keeps FILE; index 1 uses "FILE.2", index 2 "FILE.3", so each unit's state stays
    // apart.
    if (index > 0 && !stateFile.isEmpty())
        unit.stateFile = stateFile + QLatin1Char('.') + QString::number(index + 1);
    return unit;
}

QString SimOptions::Usage()
{
    QString text = QStringLiteral("  --simulate MODEL[,MODEL...]  zk4500s, qv3, zk4500s-boot or qv3-boot: simulated units,\n"
                                  "                    several on ports 1-1, 1-2, ... with serial numbers counted up\n");
    // Each option prints as "--sim-" plus its name and help, in table order.
    for (const OptionSpec &spec : kOptions)
        text += QStringLiteral("  --sim-%1 %2\n").arg(QLatin1String(spec.name), QLatin1String(spec.help));
    return text;
}
