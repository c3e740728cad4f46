#pragma once

#include "device/sim/SimModule.h"

#include <QByteArray>

class SimResponder;

// A QV3 taking new firmware through its memory card: a start command, the
// file as hexadecimal blocks of 32 bytes each with its own checksum, and
// "C:532" to close the file, whose answer says whether the whole copy
// checked out. "C:46" reports what the card holds; "C:58" makes the unit
// program itself from the card and restart.
class SimFirmwareCard : public SimModule
{
public:
    QString Name() const override { return QStringLiteral("card"); }
    void Register(SimUnit &unit) override;
    QJsonObject Save() const override;
    void Load(const QJsonObject &state) override;

    // The copy under way.
    bool copying = false;
    bool copyingFirmware = false;
    int announcedLength = 0;
    quint16 announcedSum = 0;
    QString announcedVersion;
    QByteArray buffer;
    int blocks = 0;
    int badBlocks = 0;

    // What the card holds.
    QByteArray cardFirmware;
    QByteArray cardBoot;
    QString cardVersion;
    quint16 cardFirmwareSum = 0;
    quint16 cardBootSum = 0;
    bool cardHasFirmware = false;

private:
    void Start(const QByteArray &command, bool firmware, SimResponder &out);
    void Block(SimUnit &unit, const QByteArray &command, SimResponder &out);
    void Finish(SimUnit &unit, SimResponder &out);
    void ProgramFromCard(SimUnit &unit, SimResponder &out);
};
