/*
 * Simulates the unit behind its USB pipes. A host write goes to HostWrite, which records it, lets
 * a configured fault answer or delay it, and otherwise hands a command to the handler with the
 * longest matching prefix, or raw data to every handler of that endpoint. The answers come back as
 * timed actions for the transport to play. Modules created at construction register their
 * handlers, and each saves and loads its own part of the JSON state file under its name, beside
 * the unit's model, next model and clock offset. A model chosen for after a restart takes effect
 * only at PowerUp.
 */
#include "device/sim/SimUnit.h"

#include "device/CommitWhole.h"
#include "device/sim/SimModule.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

std::vector<std::unique_ptr<SimModule>> CreateSimModules();

SimUnit::SimUnit(const SimOptions &options)
    : m_options(options)
    , m_model(options.model)
    , m_nextModel(options.model)
    , m_hostClock([] { return QDateTime::currentDateTime(); })
    , m_random(options.seed)
{
    m_modules = CreateSimModules();
    for (const auto &module : m_modules)
        module->Register(*this);
    // Runs after every module has registered, so each module's Load gets its saved part; a state
    // file may replace the model, next model and clock offset taken from the options.
    LoadState();
}

SimUnit::~SimUnit() = default;

void SimUnit::PowerUp()
{
    // A model set with SetModelAfterRestart shows only from here: until PowerUp, Endpoints and the
    // command and reply pipes still follow the old model.
    m_model = m_nextModel;
}

std::vector<uint8_t> SimUnit::EndpointsOf(SimModel model)
{
    // For example QV3Boot presents 0x01 and 0x81, which matches ReplyEndpoint's 0x81 for that
    // model; a model not listed presents no endpoints.
    switch (model) {
    case SimModel::ZK4500s: return {0x02, 0x82, 0x04, 0x84};
    case SimModel::QV3: return {0x01, 0x82};
    case SimModel::ZK4500sBoot: return {0x06};
    case SimModel::QV3Boot: return {0x01, 0x81};
    }
    return {};
}

std::vector<uint8_t> SimUnit::Endpoints() const
{
    // --sim-endpoints 01,82 presents a layout of the tester's choosing.
    const QString custom = m_options.value(QStringLiteral("endpoints"));
    if (!custom.isEmpty()) {
        std::vector<uint8_t> list;
        // Each part is read as hex and empty parts are dropped, so "01,,82" gives 0x01 and 0x82; a
        // part that is not hex reads as 0.
        for (const QString &part : custom.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.push_back(static_cast<uint8_t>(part.toUInt(nullptr, 16)));
        return list;
    }
    return EndpointsOf(m_model);
}

uint8_t SimUnit::CommandEndpoint() const
{
    // Every model but ZK4500s takes commands on 0x01, but HostWrite treats nothing as a command
    // for ZK4500sBoot.
    return m_model == SimModel::ZK4500s ? 0x02 : 0x01;
}

QByteArray SimUnit::CommandText(const QByteArray &frame)
{
    int end = frame.size();
    // Only spaces are stripped from the end, so "C:40" padded with blanks to 128 bytes yields
    // "C:40", while a trailing NUL or tab stays.
    while (end > 0 && frame.at(end - 1) == ' ')
        --end;
    return frame.left(end);
}

QStringList SimUnit::ReceivedCommands() const
{
    QStringList list;
    // Filtered by the current model's command endpoint, so after a model change the writes made to
    // the old command pipe drop out of this list, though Received keeps them.
    for (const auto &[endpoint, data] : m_received)
        if (endpoint == CommandEndpoint())
            list << QString::fromLatin1(CommandText(data));
    return list;
}

void SimUnit::AddCommand(const QByteArray &prefix, CommandHandler handler)
{
    m_commands.emplace_back(prefix, std::move(handler));
}

void SimUnit::AddDataHandler(uint8_t endpoint, DataHandler handler)
{
    m_dataHandlers.emplace_back(endpoint, std::move(handler));
}

QDateTime SimUnit::Now() const
{
    // With the unit set 300 seconds ahead of the host, the offset is 300 and Now keeps returning
    // host time plus 300 as the host clock runs.
    return m_hostClock().addSecs(m_clockOffsetSecs);
}

void SimUnit::SetClock(const QDateTime &unitTime)
{
    m_clockOffsetSecs = m_hostClock().secsTo(unitTime);
}

bool SimUnit::ApplyFault(const QByteArray &command, SimResponder &out, int *delayMs)
{
    *delayMs = 0;
    for (SimFault &fault : m_options.faults) {
        // A count of 0 marks a spent fault; a positive count is used up one match at a time and a
        // negative one never runs out. Only the first live fault that matches, in list order,
        // acts.
        if (fault.count == 0 || !command.startsWith(fault.prefix))
            continue;
        if (fault.count > 0)
            --fault.count;
        switch (fault.kind) {
        case SimFault::NoReply:
            break;
        case SimFault::Garbage: {
            // The bytes come from the seeded generator, so runs with the same seed repeat the same
            // junk.
            QByteArray junk(23, '\0');
            for (char &c : junk)
                c = static_cast<char>(m_random() & 0xFF);
            junk[0] = 'G';  // never a well-formed "OK :" header
            out.RawReply(junk);
            break;
        }
        case SimFault::Short:
            out.RawReply(QByteArrayLiteral("OK"));
            break;
        case SimFault::Remove:
            out.Remove();
            break;
        case SimFault::Refuse:
            out.RawReply(QByteArrayLiteral("FAIL :01"));
            break;
        case SimFault::Late:
            // The unit answers as always, only later.
            *delayMs = fault.delayMs;
            // Returning false lets HostWrite run the normal handler, whose actions then get this
            // delay added.
            return false;
        }
        return true;
    }
    return false;
}

std::vector<SimAction> SimUnit::HostWrite(uint8_t endpoint, const QByteArray &data)
{
    SimResponder out(ReplyEndpoint());
    // The record keeps at most 200 writes, dropping the oldest first, and stores at most the first
    // 4096 bytes of each.
    if (m_received.size() >= 200)
        m_received.erase(m_received.begin());
    m_received.emplace_back(endpoint, data.size() > 4096 ? data.left(4096) : data);
    const bool isCommand = (endpoint == CommandEndpoint()) && m_model != SimModel::ZK4500sBoot;
    if (isCommand) {
        const QByteArray command = CommandText(data);
        int late = 0;
        if (!ApplyFault(command, out, &late)) {
            const CommandHandler *best = nullptr;
            int bestLength = -1;
            // With handlers for "C:55" and "C:5500", the command "C:5500" goes to the second, the
            // longer prefix.
            for (const auto &entry : m_commands) {
                // Of equal prefixes the one added last answers: a test may
                // give a command an answer of its own.
                if (command.startsWith(entry.first) && entry.first.size() >= bestLength) {
                    best = &entry.second;
                    bestLength = entry.first.size();
                }
            }
            // A command that no handler matches is refused with the same reply as the Refuse
            // fault.
            if (best)
                (*best)(command, out);
            else
                out.RawReply(QByteArrayLiteral("FAIL :01"));
        }
        // late is non-zero only for a Late fault, and it shifts every action of the normal answer.
        for (SimAction &action : out.actions())
            action.delayMs += late;
    } else {
        // Data on any other endpoint reaches every handler registered for that endpoint, in the
        // order added; with none registered there are no actions.
        for (const auto &entry : m_dataHandlers)
            if (entry.first == endpoint)
                entry.second(data, out);
    }
    // With a state file, every write saves the whole state, so a simulator constructed again on
    // the same file resumes from it.
    if (!m_options.stateFile.isEmpty())
        SaveState();
    return std::move(out.actions());
}

bool SimUnit::SaveState() const
{
    if (m_options.stateFile.isEmpty())
        return false;
    QJsonObject root;
    QJsonObject unit;
    unit.insert(QStringLiteral("model"), SimModelName(m_model));
    unit.insert(QStringLiteral("nextModel"), SimModelName(m_nextModel));
    unit.insert(QStringLiteral("clockOffset"), static_cast<double>(m_clockOffsetSecs));
    root.insert(QStringLiteral("unit"), unit);
    for (const auto &module : m_modules)
        root.insert(module->Name(), module->Save());
    // The result is false when the file cannot be opened, and otherwise whatever CommitWhole
    // reports for the QSaveFile.
    QSaveFile file(m_options.stateFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson());
    return CommitWhole(file);
}

bool SimUnit::LoadState()
{
    if (m_options.stateFile.isEmpty())
        return false;
    QFile file(m_options.stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Unreadable JSON or a top level that is not an object gives an empty object, so such a file
    // counts as no state and nothing is changed.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.isEmpty())
        return false;
    const QJsonObject unit = root.value(QStringLiteral("unit")).toObject();
    ParseSimModel(unit.value(QStringLiteral("model")).toString(), &m_model);
    ParseSimModel(unit.value(QStringLiteral("nextModel")).toString(), &m_nextModel);
    // A missing offset reads as 0, and a module whose name is absent from the file gets an empty
    // object.
    m_clockOffsetSecs = static_cast<qint64>(unit.value(QStringLiteral("clockOffset")).toDouble());
    for (const auto &module : m_modules)
        module->Load(root.value(module->Name()).toObject());
    return true;
}
