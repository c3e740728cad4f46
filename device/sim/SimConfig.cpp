/*
 * Registers the simulated unit's configuration commands and keeps the state they change. Each
 * handler reads its text after the four-character command prefix and updates a field or calls a
 * hook. It then answers through the responder, with a raw failure line for a bad clock. Text
 * fields are fixed-width: Fit cuts or space-pads them. Save and Load carry the fields across
 * sessions as JSON, and a missing key leaves the current value as it is.
 */
#include "device/sim/SimConfig.h"

#include "device/sim/SimIdentity.h"
#include "device/sim/SimUnit.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

QString Fit(const QString &text, int width)
{
    // Truncates first, then pads with spaces. For example, Fit("AB", 4) gives "AB  " and
    // Fit("ABCDEF", 4) gives "ABCD".
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// "YYMMDDhhmmss", as the workstation sends it.
QDateTime ParseClock(const QByteArray &digits)
{
    // Anything other than exactly twelve ASCII digits yields a null QDateTime.
    if (digits.size() != 12)
        return QDateTime();
    for (char c : digits)
        if (c < '0' || c > '9')
            return QDateTime();
    auto two = [&digits](int at) { return digits.mid(at, 2).toInt(); };
    const QDate date(2000 + two(0), two(2), two(4));
    const QTime time(two(6), two(8), two(10));
    // Out-of-range fields, such as month 13 or hour 24, make the date or time invalid, so the
    // result is null.
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

}

QString SimConfig::DefaultConfig(const QString &firmware)
{
    // This is a plain string comparison: "0219" gives the fixed tail, "0300" does not, and an
    // empty version does not either.
    const bool fixedTail = !firmware.isEmpty() && firmware < QLatin1String("0220");
    return QStringLiteral("05205 05205 00000 00205 1 0 0 0") + (fixedTail ? QStringLiteral(" 1 2 4 ") : QStringLiteral(" 00000 "))
        + QStringLiteral("0020   ");
}

void SimConfig::Register(SimUnit &unit)
{
    const SimOptions &o = unit.options();
    const QString eraseReply = o.value(QStringLiteral("erase-reply"));
    // An option given at registration overrides the stored baud code. Without the option, the
    // current value stays.
    baudRate = o.value(QStringLiteral("baud"), baudRate);
    taxiNumber = Fit(o.value(QStringLiteral("taxi")), 20);
    // The identity module is looked up on each "C:33" call, not at registration, so the order in
    // which modules register does not matter.
    auto firmware = [&unit] {
        const SimIdentity *identity = unit.Module<SimIdentity>();
        return identity ? identity->firmware : QString();
    };

    unit.AddCommand("C:33", [this, firmware](const QByteArray &, SimResponder &out) {
        // A config that was never written answers with the factory string for the current
        // firmware.
        out.Reply(config.isEmpty() ? DefaultConfig(firmware()) : config);
    });
    unit.AddCommand("C:32", [this](const QByteArray &cmd, SimResponder &out) {
        // The stored text is always exactly 45 characters: longer input is cut, and shorter input
        // is space-padded.
        config = Fit(QString::fromLatin1(cmd.mid(4)), 45);
        out.Reply();
    });
    unit.AddCommand("C:35", [this](const QByteArray &, SimResponder &out) { out.Reply(taxiNumber + userString); });
    unit.AddCommand("C:36", [this](const QByteArray &cmd, SimResponder &out) {
        const QString texts = QString::fromLatin1(cmd.mid(4));
        // The payload is split into two 20-character fields. A short payload leaves the user text
        // as spaces.
        taxiNumber = Fit(texts.mid(0, 20), 20);
        userString = Fit(texts.mid(20, 20), 20);
        out.Reply();
    });
    unit.AddCommand("C:45", [this](const QByteArray &, SimResponder &out) { out.Reply(baudRate); });
    unit.AddCommand("C:44", [this](const QByteArray &cmd, SimResponder &out) {
        // Only the first character after the prefix is kept. A bare "C:44" still gets an answer
        // but changes nothing.
        if (cmd.size() > 4)
            baudRate = QString::fromLatin1(cmd.mid(4, 1));
        out.Reply();
    });

    unit.AddCommand("C:24", [&unit](const QByteArray &cmd, SimResponder &out) {
        const QDateTime time = ParseClock(cmd.mid(4));
        if (!time.isValid()) {
            // A bad clock string gets a raw failure line instead of the normal answer, and the
            // clock is left unchanged.
            out.RawReply(QByteArrayLiteral("FAIL :24"));
            return;
        }
        unit.SetClock(time);
        out.Reply();
    });
    unit.AddCommand("C:59", [this, eraseReply](const QByteArray &, SimResponder &out) {
        ++erases;
        if (ErasePictures)
            ErasePictures();
        // The reply text is the "erase-reply" option as it was read at registration.
        out.Reply(eraseReply);
    });
    unit.AddCommand("C:340", [this](const QByteArray &, SimResponder &out) {
        usbStore = false;
        out.Reply();
    });
    unit.AddCommand("C:341", [this](const QByteArray &, SimResponder &out) {
        usbStore = true;
        out.Reply();
    });
    unit.AddCommand("C:39", [this](const QByteArray &, SimResponder &out) {
        ++storedPictures;
        if (StorePicture)
            StorePicture();
        out.Reply();
    });
}

QJsonObject SimConfig::Save() const
{
    QJsonObject o;
    o.insert(QStringLiteral("config"), config);
    o.insert(QStringLiteral("taxiNumber"), taxiNumber);
    o.insert(QStringLiteral("userString"), userString);
    o.insert(QStringLiteral("baudRate"), baudRate);
    o.insert(QStringLiteral("usbStore"), usbStore);
    o.insert(QStringLiteral("erases"), erases);
    o.insert(QStringLiteral("storedPictures"), storedPictures);
    return o;
}

void SimConfig::Load(const QJsonObject &state)
{
    // An empty object leaves every field unchanged.
    if (state.isEmpty())
        return;
    config = state.value(QStringLiteral("config")).toString(config);
    taxiNumber = state.value(QStringLiteral("taxiNumber")).toString(taxiNumber);
    userString = state.value(QStringLiteral("userString")).toString(userString);
    baudRate = state.value(QStringLiteral("baudRate")).toString(baudRate);
    usbStore = state.value(QStringLiteral("usbStore")).toBool(usbStore);
    erases = state.value(QStringLiteral("erases")).toInt(erases);
    storedPictures = state.value(QStringLiteral("storedPictures")).toInt(storedPictures);
}
