#include "device/sim/SimTypes.h"

namespace {

struct OptionSpec
{
    const char *name;  // without "--sim-"
    bool takesValue;
    const char *help;
};

// Every option the simulated unit understands.
const OptionSpec kOptions[] = {
    {"latency", true, "MS       reply latency in milliseconds"},
    {"seed", true, "N           seed for everything the unit makes up"},
    {"state", true, "FILE       keep the unit's whole state in FILE between runs"},
    {"fault", true, "KIND[,PREFIX[,COUNT]]  no-reply, garbage, short or remove, on commands beginning PREFIX"},
    {"serial", true, "TEXT      serial number (default 35012345)"},
    {"firmware", true, "TEXT    firmware version text (default 0220, QV3 0301)"},
    {"baud", true, "CODE        baud code the unit holds (default 0)"},
    {"taxi", true, "TEXT        taxi number the unit holds"},
    {"erase-reply", true, "TEXT reply data to C:59 (default empty)"},
    {"new-unit", false, "       a unit that has no serial number yet"},
    {"endpoints", true, "EP,EP,...  present these endpoint addresses (hex) instead of the model's"},
    {"absent", false, "         start with the unit unplugged"},
    {"pictures", true, "N       number of stored pictures"},
    {"picture-size", true, "MIN[:MAX]  stored picture sizes in bytes"},
    {"flash-cut", false, "      the firmware image on the file-out pipe arrives cut to half"},
    {"flash-no-end", false, "   programming the flash never reports its end (FFFF)"},
    {"flash-step-ms", true, "MS  time between the flash programming reports (default 5)"},
    {"card-bad-block", true, "N  data block N (from 0) of a card copy arrives damaged"},
    {"corrupt-pages", true, "N   the next N picture directory pages carry a count above the page's maximum"},
    {"short-pages", true, "N     the next N directory pages after a read's first announce more entries than they carry"},
    {"remove-in-picture", true, "K  the unit leaves in the middle of sending the K-th picture asked for"},
    {"live-silent", false, "    answer C:57 but send no live picture"},
    {"volts", true, "CAM[,BAT]  camera supply and battery volts (default 12.05,3.30)"},
    {"bad-part", true, "P[,P...]  failing parts: adc (no converter), cam, store, rom"},
    {"store", true, "MB        picture memory size, 32 or 64 (default 64)"},
    {"stuck-input", true, "IN[,IN...]  trigger inputs stuck active: door, emergency, meter"},
};

const OptionSpec *FindOption(const QString &name)
{
    for (const OptionSpec &spec : kOptions)
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

bool ParseFault(const QString &text, SimFault *fault)
{
    // KIND[,PREFIX[,COUNT]]: commands keep their colons, so fields are comma separated.
    const QStringList parts = text.split(QLatin1Char(','));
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
    else
        return false;
    fault->prefix = parts.value(1).toLatin1();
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
        if (arg.startsWith(QLatin1String("--sim")) && eq > 0) {
            inlineValue = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasInline = true;
        }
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
            QString name;
            if (!takeValue(&name) || !ParseSimModel(name, &options->model)) {
                *error = QStringLiteral("--simulate needs one of zk4500s, qv3, zk4500s-boot, qv3-boot");
                return false;
            }
            *enabled = true;
        } else if (arg.startsWith(QLatin1String("--sim-"))) {
            const QString key = arg.mid(6);
            const OptionSpec *spec = FindOption(key);
            if (!spec) {
                *error = QStringLiteral("unknown simulator option %1").arg(arg);
                return false;
            }
            QString value;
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
                ok = !value.isEmpty();
            } else if (key == QLatin1String("fault")) {
                SimFault fault;
                ok = ParseFault(value, &fault);
                if (ok)
                    options->faults.push_back(fault);
            } else {
                options->values.insert(key, value);
            }
            if (!ok) {
                *error = QStringLiteral("bad value for %1: %2").arg(arg, value);
                return false;
            }
        } else {
            rest << args.at(i);
        }
    }
    args = rest;
    return true;
}

QString SimOptions::Usage()
{
    QString text = QStringLiteral("  --simulate MODEL  zk4500s, qv3, zk4500s-boot or qv3-boot: a simulated unit\n");
    for (const OptionSpec &spec : kOptions)
        text += QStringLiteral("  --sim-%1 %2\n").arg(QLatin1String(spec.name), QLatin1String(spec.help));
    return text;
}
