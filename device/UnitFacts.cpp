#include "device/UnitFacts.h"

#include "device/ClockDrift.h"
#include "device/CommandResult.h"

QString UnitClockReading::At(const QDateTime &when) const
{
    if (!offsetSeconds || !when.isValid())
        return text;
    return when.addSecs(*offsetSeconds).toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

QString UnitFacts::boardVersion() const
{
    return serial ? serial->left(2) : QString();
}

QString UnitFacts::serialText() const
{
    if (serial)
        return *serial;
    return serialNotSet ? QStringLiteral("FAIL :60") : QString();
}

QString UnitFacts::folderName() const
{
    if (serialNotSet && !serial && !place.isEmpty())
        return serialText() + QLatin1Char('@') + place;
    return serialText();
}

bool UnitFacts::TakeReply(const QString &command, const CommandResult &result, const QDateTime &now)
{
    const QString name = command.left(4);
    if (command == QLatin1String("C:21")) {
        if (result.ok())
            firmware = result.text;
    } else if (command == QLatin1String("C:22")) {
        if (result.ok()) {
            serial = result.text;
            serialNotSet = false;
        } else if (result.refusalCode() == 60) {
            serial.reset();
            serialNotSet = true;
        }
    } else if (command == QLatin1String("C:25")) {
        if (result.ok()) {
            UnitClockReading reading;
            reading.text = result.text;
            reading.readAt = now;
            reading.offsetSeconds = ClockDrift::Seconds(result.text, now);
            clock = reading;
        }
    } else if (command == QLatin1String("C:35")) {
        if (result.ok()) {
            taxiNumber = result.text.left(20);
            userText = result.text.mid(20, 20);
        }
    } else if (name == QLatin1String("C:23")) {
        // A serial number was programmed: what the unit holds now is read back.
        if (result.answered()) {
            serial.reset();
            serialNotSet = false;
        }
    } else if (name == QLatin1String("C:24")) {
        if (result.answered())
            clock.reset();
    } else if (name == QLatin1String("C:36")) {
        if (result.answered()) {
            taxiNumber.reset();
            userText.reset();
        }
    } else {
        return false;
    }
    return true;
}
