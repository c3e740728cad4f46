/*
 * Derives the unit's naming texts from its stored facts and updates those facts from command
 * replies. TakeReply stores a value only from a successful reply that fits the command's form. It
 * clears a fact when a command that changes it was answered, and returns false for commands it
 * does not track.
 */
#include "device/UnitFacts.h"

#include "device/ClockDrift.h"
#include "device/CommandResult.h"
#include "device/ReplyForm.h"

QString UnitClockReading::At(const QDateTime &when) const
{
    // Without an offset (a clock text of unknown form), or for an invalid moment, the text as read
    // is returned.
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
    // The bus place is appended only while the unit has refused a serial number; a known serial
    // names the folder alone.
    if (serialNotSet && !serial && !place.isEmpty())
        return serialText() + QLatin1Char('@') + place;
    return serialText();
}

bool UnitFacts::TakeReply(const QString &command, const CommandResult &result, const QDateTime &now)
{
    // Commands that change a fact are matched by their first four characters, so text after the
    // name still counts.
    const QString name = command.left(4);
    // Only an answer of the form the command's answer has says anything
    // about the unit: anything else may be another command's late reply.
    const bool fits = result.ok() && ReplyForm::Fits(command, result.text);
    if (command == QLatin1String("C:21")) {
        if (fits)
            firmware = result.text;
    } else if (command == QLatin1String("C:22")) {
        if (fits) {
            serial = result.text;
            serialNotSet = false;
        } else if (result.refusalCode() == 60) {
            serial.reset();
            serialNotSet = true;
        }
    } else if (command == QLatin1String("C:25")) {
        if (fits) {
            UnitClockReading reading;
            reading.text = result.text;
            reading.readAt = now;
            reading.offsetSeconds = ClockDrift::Seconds(result.text, now);
            clock = reading;
        }
    } else if (command == QLatin1String("C:35")) {
        if (fits) {
            // A 25-character reply gives a 20-character taxi number and a 5-character user text.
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
