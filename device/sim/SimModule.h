#pragma once

#include <QJsonObject>
#include <QString>

class SimUnit;

// One part of the simulated unit's behaviour (identity, pictures,
// configuration, ...): it registers its commands with the unit and keeps
// its own part of the unit's state.
class SimModule
{
public:
    virtual ~SimModule() = default;
    virtual QString Name() const = 0;
    virtual void Register(SimUnit &unit) = 0;
    virtual QJsonObject Save() const { return QJsonObject(); }
    virtual void Load(const QJsonObject &) {}
};
