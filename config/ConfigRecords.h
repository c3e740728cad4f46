#pragma once

#include "config/UnitConfig.h"

#include <QObject>

// The configuration state the main window keeps: what the unit holds
// (UnitCfg), what the Configuration tab shows (ScreenCfg), the three values
// that travel inside Config between builds, and the firmware version text.
class ConfigRecords : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    UnitConfig UnitCfg;
    UnitConfig ScreenCfg;
    int CfgDigit27 = 0;
    int CfgDigit29 = 0;
    int EmergencyHundreds = 0;
    // A read from the unit is running: the file list's click does nothing.
    bool CfgLoading = false;

    // The file ScreenCfg was loaded from, and the record as that file gave
    // it; empty when the screen shows what was read or typed.
    QString ScreenFile;
    UnitConfig ScreenFileCfg;
    // How the record in UnitCfg came about ("read from the unit", "typed",
    // "from the file ..."): the audit line of its write names it.
    QString UnitCfgSource;

    // The firmware version text (the Information tab's TxtSoftVer).
    const QString &SoftVer() const { return m_softVer; }
    // Called whenever the version has been read from the unit, even when
    // it did not change; the editor sets its trigger rows from it.
    void SetSoftVer(const QString &version);

    void ScreenFromUnit()
    {
        ScreenCfg = UnitCfg;
        ScreenFile.clear();
    }
    void UnitFromScreen() { UnitCfg = ScreenCfg; }

Q_SIGNALS:
    void FirmwareVersionRead(const QString &version);

private:
    QString m_softVer;
};
