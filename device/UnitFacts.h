#pragma once

#include "device/UnitMode.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct CommandResult;

// The unit's clock as read once: the text it sent, when it was read, and how
// far it was from the workstation's clock then. The unit's clock runs on, so
// its time at a later moment is that moment plus the offset.
struct UnitClockReading
{
    QString text;
    QDateTime readAt;
    // Unit minus workstation, in seconds; none when the text is not in the
    // form the units send.
    std::optional<qint64> offsetSeconds;

    // The unit's time at `when`, in the unit's own form; the text as read
    // when its form is unknown.
    QString At(const QDateTime &when) const;
};

// What the connected unit has said about itself, kept by its session and
// read by everything that names, logs or checks something by the unit:
// picture names and folders, the audit log, the printed page, firmware
// compatibility and the factory tests. A fact is empty until the unit has
// answered for it; every arrival starts a new record.
struct UnitFacts
{
    UnitMode mode = UnitMode::None;
    // Counts the arrivals of units since the program started; a view that
    // was filled from one arrival must not be used with another.
    quint64 arrival = 0;
    // Where the unit is plugged in ("1-2"), as the bus names it; empty when
    // the layer cannot tell.
    QString place;

    std::optional<QString> serial;    // "C:22"
    // The unit refused "C:22" with "FAIL :60": it has no serial number yet.
    bool serialNotSet = false;
    std::optional<QString> firmware;  // "C:21", four digits such as "0220"
    std::optional<QString> taxiNumber; // "C:35", characters 1-20
    std::optional<QString> userText;   // "C:35", characters 21-40
    std::optional<UnitClockReading> clock; // "C:25"

    // The serial number's first two characters; empty while it is unknown.
    QString boardVersion() const;
    bool serialKnown() const { return serial.has_value(); }
    // The serial number as names and pages carry it: the number, or what
    // the unit answered when it has none yet ("FAIL :60"); empty while
    // unknown.
    QString serialText() const;
    // What names the unit's picture folder after "SNo": the serial number.
    // Units without one would all share one folder (and overwrite each
    // other's pictures of equal numbers), so theirs also carries the bus
    // place: "FAIL :60@1-2". Empty while the serial number is unknown.
    QString folderName() const;

    // Takes what the reply to `command` says about the unit, from an answer
    // of the form that command's answer has only. Commands that
    // change a fact make it unknown until it is read again. True when the
    // command concerns a fact.
    bool TakeReply(const QString &command, const CommandResult &result, const QDateTime &now);
};
