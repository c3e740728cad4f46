#pragma once

#include "device/CommandResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class UnitSession;

// What the unit reports about itself, as the Information tab shows it: one
// text per box. The serial number, taxi number and user text are also what
// saved pictures are named after, and the firmware version and board
// version steer the configuration editor, the firmware update and the tests.
class UnitInfo : public QObject
{
    Q_OBJECT
public:
    // Boards from "36" on have no separate firmware flash chip to ask about.
    static constexpr const char *NoFirmwareFlash = "------------N-A-";
    // Only the ZK4500s has the video converter that "C:27" asks about.
    static constexpr const char *NoAdc = "----N-A-";

    explicit UnitInfo(UnitSession &session, QObject *parent = nullptr);

    void ReadUnitInfo();
    // Empties every box, as when the unit leaves.
    void Clear();

    // The Information tab's boxes.
    QString TxtCPU_ID;
    QString TxtCPU_VER;
    QString TxtADC_VER;
    QString TxtFWFL_ID;
    QString TxtSTFL_ID;
    QString TxtPCB_VER;
    QString TxtSerNO;
    QString TxtSoftVer;
    QString TxtTimeDate;
    QString TxtTAXI_NO;
    QString TxtTAXI_STR;
    // Copies of the firmware version on the Update tab (ZK4500 and QV3 sets).
    QString TxtFwCur;
    QString txtVERQV3;

    // One box of the Information tab in screen order: control name, the
    // string-table number of its caption, and its text.
    struct Box
    {
        const char *name;
        int caption;
        QString value;
        // How the unit answered the command behind the box; Done for boxes
        // the program fills itself (board version, "N-A" boxes).
        CommandResult::Status status = CommandResult::Status::Done;
        int refusalCode = -1;
        bool answered() const { return status == CommandResult::Status::Done; }
    };
    QList<Box> Boxes() const;

    // The last read asked the unit for its serial number and was told it
    // has none yet ("FAIL :60"): a new unit, not a failure.
    bool SerialNotSet() const;

    // True while the serial number box holds nothing usable, so that
    // readers of it (pictures, print) ask the unit first.
    bool SerialMissing() const;

Q_SIGNALS:
    // Any box changed.
    void Changed();
    // "C:21" was read into TxtSoftVer: the configuration editor enables the
    // rows the firmware supports.
    void FirmwareVersionRead(const QString &version);
    // A ZK4500s was read: the video converter panel reads its registers.
    void VideoRegistersWanted();

private:
    void Read();
    QString Ask(const char *box, const char *command);
    QHash<QString, CommandResult> m_results;
    UnitSession &m_session;
};
