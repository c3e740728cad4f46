/*
 * Answers the unit's identity queries from fields that other modules may change. Each fixed query
 * reads its field when the command arrives, so a version or checksum set by SimFirmware shows at
 * once. Serial and firmware start from the options. The ZK4500s boot loader's data handler
 * switches the unit to ZK4500s after a restart.
 */
#include "device/sim/SimIdentity.h"

#include "device/sim/SimUnit.h"

#include <QDateTime>
#include <QRegularExpression>

QString SimIdentity::ClockText(const QDateTime &time)
{
    // 1 March 2011 07:30:05 gives "01/03/11 07:30:05".
    return time.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

void SimIdentity::Register(SimUnit &unit)
{
    const SimOptions &o = unit.options();
    const bool qv3 = o.model == SimModel::QV3 || o.model == SimModel::QV3Boot;
    serial = o.flag(QStringLiteral("new-unit")) ? QString() : o.value(QStringLiteral("serial"), QStringLiteral("35012345"));
    // A QV3, in either model, defaults to "0301"; other models default to "0220".
    firmware = o.value(QStringLiteral("firmware"), qv3 ? QStringLiteral("0301") : QStringLiteral("0220"));

    // Binds a command to a QString member through a member pointer; the member is read at each
    // reply, not copied now.
    auto fixed = [this, &unit](const QByteArray &cmd, QString SimIdentity::*field) {
        unit.AddCommand(cmd, [this, field](const QByteArray &, SimResponder &out) { out.Reply(this->*field); });
    };
    fixed("C:20", &SimIdentity::cpuId);
    fixed("C:21", &SimIdentity::firmware);
    fixed("C:26", &SimIdentity::cpuVersion);
    fixed("C:27", &SimIdentity::adcVersion);
    fixed("C:28", &SimIdentity::pictureFlashId);
    fixed("C:29", &SimIdentity::firmwareFlashId);
    fixed("C:46", &SimIdentity::cardValues);
    fixed("C:50", &SimIdentity::unitChecksums);

    unit.AddCommand("C:22", [this](const QByteArray &, SimResponder &out) {
        if (serial.isEmpty())
            out.RawReply(QByteArrayLiteral("FAIL :60"));
        else
            out.Reply(serial);
    });
    unit.AddCommand("C:23", [this](const QByteArray &cmd, SimResponder &out) {
        const QString given = QString::fromLatin1(cmd.mid(4));
        // Exactly eight digits must follow "C:23": "C:2335012345" sets "35012345". Anything else
        // is refused and the serial kept.
        if (given.size() != 8 || given.contains(QRegularExpression(QStringLiteral("[^0-9]")))) {
            out.RawReply(QByteArrayLiteral("FAIL :61"));
            return;
        }
        serial = given;
        out.Reply();
    });
    unit.AddCommand("C:25", [&unit](const QByteArray &, SimResponder &out) { out.Reply(ClockText(unit.Now())); });
    unit.AddCommand("C:420", [](const QByteArray &, SimResponder &out) {
        out.Reply();
        out.Remove(20);
    });

    // The ZK4500s boot loader runs the boot code it is given: it leaves the
    // bus and comes back as a ZK4500s running its firmware.
    unit.AddDataHandler(0x06, [this, &unit](const QByteArray &data, SimResponder &out) {
        // Later copies of the code, queued before it restarts, change nothing.
        if (unit.Model() != SimModel::ZK4500sBoot || unit.NextModel() != SimModel::ZK4500sBoot)
            return;
        bootCode = data;
        unit.SetModelAfterRestart(SimModel::ZK4500s);
        out.Restart(300);
    });
}

QJsonObject SimIdentity::Save() const
{
    QJsonObject o;
    o.insert(QStringLiteral("serial"), serial);
    o.insert(QStringLiteral("firmware"), firmware);
    o.insert(QStringLiteral("unitChecksums"), unitChecksums);
    o.insert(QStringLiteral("cardValues"), cardValues);
    return o;
}

void SimIdentity::Load(const QJsonObject &state)
{
    if (state.isEmpty())
        return;
    // toString with the current value as its default keeps that value when a key is missing or is
    // not a string.
    serial = state.value(QStringLiteral("serial")).toString(serial);
    firmware = state.value(QStringLiteral("firmware")).toString(firmware);
    unitChecksums = state.value(QStringLiteral("unitChecksums")).toString(unitChecksums);
    cardValues = state.value(QStringLiteral("cardValues")).toString(cardValues);
}
