#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum class SimModel { ZK4500s, QV3, ZK4500sBoot, QV3Boot };

QString SimModelName(SimModel model);
bool ParseSimModel(const QString &name, SimModel *model);

// Something the simulated unit does after the host wrote to it.
struct SimAction
{
    enum Kind {
        In,        // data on an IN endpoint, one transfer
        Remove,    // the unit leaves the bus and stays away
        Restart,   // the unit leaves and arrives again after delayMs
    };
    Kind kind = In;
    uint8_t endpoint = 0;
    QByteArray data;
    int delayMs = 0;
    // In only: the transfer is cut off after data (the unit stops sending,
    // usually because it leaves next). The bytes go out without the end of
    // the transfer, no short or empty closing packet, so a host reading in
    // larger buffers only ever gets the buffers they fill completely.
    bool partial = false;
};

// A fault the simulated unit plays on commands beginning with a prefix.
struct SimFault
{
    // Refuse: answered "FAIL :01", as a firmware that does not know the command.
    // Late: answered as usual, delayMs later than the latency (a unit busy
    // for a while that then answers everything it was asked).
    enum Kind { NoReply, Garbage, Short, Remove, Refuse, Late };
    Kind kind = NoReply;
    QByteArray prefix;  // empty: every command
    int count = -1;     // how many times; -1 for ever
    int delayMs = 0;    // Late only
};

struct SimOptions
{
    SimModel model = SimModel::ZK4500s;
    // Several units on the bus ("--simulate zk4500s,qv3,zk4500s"), in the
    // order of their ports; the first is `model`. Empty or one: one unit.
    QList<SimModel> models;
    int latencyMs = 0;
    quint32 seed = 1;
    QString stateFile;
    std::vector<SimFault> faults;
    // Further options of the unit's parts, by name without "--sim-".
    QMap<QString, QString> values;

    QString value(const QString &key, const QString &fallback = QString()) const { return values.value(key, fallback); }
    bool flag(const QString &key) const { return values.contains(key); }

    // Takes "--simulate MODEL" and every "--sim-..." option out of args.
    // Returns false with a reason on a malformed option. *enabled tells
    // whether --simulate was given.
    static bool Parse(QStringList &args, SimOptions *options, bool *enabled, QString *error);
    // The options of the index-th unit of several: its model, its own serial
    // number (the index-th of a comma list given with --sim-serial, empty
    // or "none" for a unit without one; otherwise the first unit's number
    // counted up by index) and its own state file.
    SimOptions ForUnit(int index) const;
    static QString Usage();
};
