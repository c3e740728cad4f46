#pragma once

#include "factory/TestTextBox.h"

#include <QObject>

class UnitSession;
class Prompt;

// Gives a new unit its serial number from TxtSerialEntry, which then moves
// on to the next number. A unit that already has one keeps it.
class SerialProgrammer : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Programmed,    // the unit now reports the number it was given
        AlreadySet,    // the unit had a serial number and keeps it
        InvalidEntry,  // TxtSerialEntry is not an 8-digit number: nothing sent
        Refused,       // the unit still has no serial number, or reports another one
        NoUnit,        // the unit could not be asked
    };
    struct Outcome
    {
        Result result = NoUnit;
        QString serial;  // the unit's serial number after the step, if it has one
        QString reply;   // the reply that decided it
        bool ok() const { return result == Programmed || result == AlreadySet; }
    };

    static constexpr const char *InitialSerial = "31000000";

    SerialProgrammer(UnitSession &session, Prompt &prompt, TestTextBox &debugBox, QObject *parent = nullptr);

    // At most 8 characters, as the box takes them; starts at 31000000 each run.
    TestTextBox TxtSerialEntry{QStringLiteral("TxtSerialEntry"), QLatin1String(InitialSerial)};

    // One operation of the unit's session.
    Outcome ProgramSerial();
    // The number after serial, eight digits with leading zeros; empty after
    // 99999999 or for a text that is no serial number.
    static QString NextSerial(const QString &serial);
    // The unit's refusal of "C:22" while it has no serial number.
    static constexpr int NoSerialCode = 60;
    static bool IsValidSerial(const QString &text);
    static QString InvalidSerialMessage(const QString &text);

private:
    Outcome Program();

    UnitSession &m_session;
    Prompt &m_prompt;
    TestTextBox &m_debug;
};
