#pragma once

#include "device/sim/SimModule.h"

#include <QSet>
#include <QString>

// The unit's self-test answers used in production: flash and memory chip
// identities, the video converter, the two supply voltages, the indicator
// LEDs and the three trigger inputs. Parts can be made to fail.
class SimFactory : public SimModule
{
public:
    enum Input { Door, Emergency, Meter };

    QString Name() const override { return QStringLiteral("factory"); }
    void Register(SimUnit &unit) override;
    QJsonObject Save() const override;
    void Load(const QJsonObject &state) override;

    // A tester holds a trigger button down or lets it go.
    void Press(Input input, bool down) { m_pressed[input] = down; }
    bool Active(Input input) const { return m_pressed[input] || m_stuck[input]; }

    // The "C:05" answer: whole volts and hundredths of the camera supply and
    // the battery, four hexadecimal digits each.
    static QString VoltageReply(int cameraHundredths, int batteryHundredths);
    // "12.05" -> 1205; -1 when the text is not a voltage.
    static int ParseHundredths(const QString &text);

    int cameraHundredths = 1205;
    int batteryHundredths = 330;
    int storeMegabytes = 64;
    QSet<QString> badParts;     // "adc" (no converter), "cam", "store", "rom"
    bool greenLed = false;
    bool redLed = false;

private:
    bool m_pressed[3] = {false, false, false};
    bool m_stuck[3] = {false, false, false};
};
