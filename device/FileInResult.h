#pragma once

#include "device/CommandResult.h"

#include <QByteArray>

// Where a transfer on the file-in pipe ends: after its first buffer (a
// directory page, a live picture), or at a buffer shorter than the pipe's
// buffer size (a picture; empty when the picture fills whole buffers).
enum class FileInEnd { FirstBuffer, ShortBuffer };

// What a request for file-in data brought.
struct FileInResult
{
    enum class Status {
        Complete,  // everything up to the transfer's end arrived
        TimedOut,  // the unit stopped sending (or never started)
        UnitLeft,  // the unit left during the transfer
        NoUnit,    // the request never went out
        TooLarge,  // more arrived than the caller can take
        Cancelled, // not made: the operation was stopped
    };

    Status status = Status::NoUnit;
    // The reply to the command that asked for the data.
    CommandResult command;
    // What arrived, in order.
    QByteArray data;

    bool ok() const { return status == Status::Complete; }
};
