#pragma once

#include "device/sim/SimModule.h"

#include <QByteArray>
#include <array>

// The camera and its video converter: a live picture on every "C:57"
// (176 x 272 grey bytes of a moving test scene, brightness and contrast
// following registers 0A and 0B) and the converter's registers, read with
// "C:38.." and written with "C:37..". The converter check "C:03" is
// answered with the other self-test chips (SimFactory).
class SimLive : public SimModule
{
public:
    static constexpr int Columns = 176;
    static constexpr int Rows = 272;

    QString Name() const override { return QStringLiteral("live"); }
    void Register(SimUnit &unit) override;
    QJsonObject Save() const override;
    void Load(const QJsonObject &state) override;

    // The picture the camera sees at a frame number, through the registers.
    QByteArray Scene(int frame) const;
    // The scene before brightness and contrast: a grey ramp with a bar that
    // moves one column a frame and a fixed chequered patch.
    static int SceneLevel(int frame, int column, int row);

    std::array<quint8, 256> registers{};
    int frame = 0;         // pictures sent so far
    bool streaming = false;  // between "C:57" and "C:571"
    bool silent = false;     // answers "C:57" but sends no picture
};
