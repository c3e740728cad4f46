#pragma once

#include <QByteArray>
#include <QString>

// The outcome of one command sent to the unit. Code decides by `status`;
// the unit's own words for it ("FAIL …", "No USB") are made by Shown() only
// where they are put in front of the operator.
struct CommandResult
{
    enum class Status {
        Done,      // acknowledged with "OK :"; text is the data after it
        Refused,   // answered without the acknowledgement; text is what followed its first four bytes
        NoUnit,    // not sent: no unit, or its command pipe could not take it
        TimedOut,  // sent, no answer within the time limit
        UnitLeft,  // sent, and the unit left before it answered
        Cancelled, // not sent, or its wait ended by STOP: the operation it belonged to was stopped
        Nonsense,  // acknowledged, but with data of another form than this command's answer
                   // (a late reply, or a report the unit sent on its own); text is that data
    };

    Status status = Status::NoUnit;
    // Done and Nonsense: the reply data. Refused: the reply from its fifth byte on.
    // Otherwise what the exchange returned in place of a reply (see Shown()).
    QString text;
    // Every byte that arrived for this command, header included.
    QByteArray reply;

    bool ok() const { return status == Status::Done; }
    // The unit answered at all (with or without its acknowledgement, or
    // with something that is no answer to this command).
    bool answered() const { return status == Status::Done || status == Status::Refused || status == Status::Nonsense; }
    // For a refusal such as "FAIL :60": the number after the colon; -1 for
    // anything else.
    int refusalCode() const;

    // The result as the program shows it: the reply data; "FAIL" followed by
    // the rest of a refusal, or by the empty reply buffer after a time-out;
    // "No USB" for a command that was never sent; "FAIL answered nonsense:"
    // and the reply in quotes for an answer of the wrong form, so that no
    // reader of fixed character positions takes a value from it.
    QString Shown() const;

    // A reply buffer of count bytes as the unit sent it.
    static CommandResult FromReply(const QByteArray &buffer, int count);
    // The same, judged as the answer to command: an acknowledged reply whose
    // data has another form than that command's answer is Nonsense.
    static CommandResult FromReply(const QString &command, const QByteArray &buffer, int count);
    static CommandResult NotSent(Status why);
    static const char *StatusName(Status status);
};
