#pragma once

#include "device/UnitMode.h"

#include <QObject>
#include <QString>

class UnitSession;
class UnitInfo;

// The unit's columns of the Update tab: the checksums of its firmware, and
// for a QV3 what its memory card holds. Which set of boxes the tab shows
// depends on the model.
class UpdateInfo : public QObject
{
    Q_OBJECT
public:
    UpdateInfo(UnitSession &session, UnitInfo &info, QObject *parent = nullptr);

    void ReadUpdateInfo();

    QString txtUnitCsum3;
    QString txtUnitCsum4;
    QString txtCSUMQV3BOOTSD;
    QString txtCSUMQV3FWSD;
    QString txtVERQV3SD;
    // True: the QV3 set (txtVERQV3, txtVERQV3SD, txtVERQV3FILE, txtCSUMQV3FW,
    // txtCSUMQV3FWSD, txtCSUMQV3FWFILE, txtCSUMQV3BOOT, txtCSUMQV3BOOTSD,
    // txtCSUMQV3BOOTFILE) is shown and the ZK4500 set (TxtFwCur, TxtFwSel,
    // txtUnitCsum, txtFileCsum, txtUnitCsum3, txtFileCsum3blk, txtUnitCsum4,
    // txtFileCsum4blk) hidden; false the other way round.
    bool Qv3SetVisible = false;

    static bool Qv3SetFor(UnitMode mode) { return mode == UnitMode::Qv3; }

Q_SIGNALS:
    void Changed();
    // A running picture download must stop before its next picture.
    void StopRequested();

private:
    void Read();

    UnitSession &m_session;
    UnitInfo &m_info;
};
