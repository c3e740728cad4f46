#pragma once

#include <QString>

// The unit's answer to "C:05": four groups of four hexadecimal digits,
// whole volts and hundredths of the camera supply, then of the battery.
// Values are kept in hundredths of a volt so that the limits compare exactly.
class VoltageReading
{
public:
    static VoltageReading FromReply(const QString &reply);

    int cameraHundredths() const { return m_camera; }
    int batteryHundredths() const { return m_battery; }

    // "12.05" and "3.30", as the two boxes show them.
    QString CameraText() const;
    QString BatteryText() const;

    bool CameraInRange() const { return m_camera >= 1130 && m_camera <= 1270; }
    bool BatteryInRange() const { return m_battery >= 260 && m_battery <= 370; }

private:
    int m_camera = 0;
    int m_battery = 0;
};
