#pragma once

#include <QString>

// What an acknowledged reply must look like for the command it answers.
//
// The unit's replies carry no command name, so a reply that arrives late
// (after its command's wait gave up) or a report the unit sends on its own
// could be taken for the answer to another command. Where the unit's answer
// to a command has a fixed form (a serial number is eight digits, a firmware
// version four characters, a checksum hexadecimal), a reply of another form
// is no answer to that command: it must not be shown, saved or used as one.
// Commands whose answer has no fixed form fit any reply.
//
// Only the data after the unit's "OK :" is judged; refusals ("FAIL :60")
// are the unit's own answer to any command and are not judged here.
namespace ReplyForm {

// True when data, the reply after "OK :", has the form of an answer to
// command (the command text as sent, such as "C:22" or "C:5501").
bool Fits(const QString &command, const QString &data);

// The form an answer to command has, in a few words ("8 digits"); empty for
// commands whose answer may be anything.
QString Expected(const QString &command);

}
