#pragma once

#include "device/sim/SimModule.h"

#include <QByteArray>
#include <QString>

// Who the unit is: identities, serial number, firmware version, clock, the
// checksums it reports, switching off, and the boot loader's restart once
// it has its boot code.
class SimIdentity : public SimModule
{
public:
    QString Name() const override { return QStringLiteral("identity"); }
    void Register(SimUnit &unit) override;
    QJsonObject Save() const override;
    void Load(const QJsonObject &state) override;

    QString serial;          // empty: a new unit without a serial number
    QString firmware;        // four digits, "0220" for version 2.20
    QString cpuId = QStringLiteral("LPC2148-0402");
    QString cpuVersion = QStringLiteral("03");
    QString adcVersion = QStringLiteral("TVP5150A");
    QString pictureFlashId = QStringLiteral("EC-DA-10-95");
    QString firmwareFlashId = QStringLiteral("BF-2782-0000-00");
    QString unitChecksums = QStringLiteral("0000A1B20000C3D4");  // "C:50"
    QString cardValues = QStringLiteral("1A2B3C4D0301");         // "C:46"
    QByteArray bootCode;     // the last boot code the boot loader took

    // Clock text as the unit reports it: "DD/MM/YY HH:MM:SS".
    static QString ClockText(const class QDateTime &time);
};
