#pragma once

#include "device/sim/SimModule.h"

#include <QString>
#include <functional>

// The unit's stored configuration (trigger string, taxi number, user text,
// baud code), its clock setting and the one-shot housekeeping commands:
// erasing the picture store, switching the USB store, storing a new picture.
class SimConfig : public SimModule
{
public:
    QString Name() const override { return QStringLiteral("config"); }
    void Register(SimUnit &unit) override;
    QJsonObject Save() const override;
    void Load(const QJsonObject &state) override;

    // Factory setting of the trigger string for a firmware version text:
    // units before "0220" keep " 1 2 4 " where later ones keep Top Light On.
    static QString DefaultConfig(const QString &firmware);

    QString config;        // 45 characters; empty: factory setting
    QString taxiNumber = QString(20, QLatin1Char(' '));
    QString userString = QString(20, QLatin1Char(' '));
    QString baudRate = QStringLiteral("0");
    bool usbStore = false;
    int erases = 0;        // "C:59" commands taken
    int storedPictures = 0; // "C:39" commands taken

    // The picture store joins in here when it is part of the unit.
    std::function<void()> ErasePictures;
    std::function<void()> StorePicture;
};
