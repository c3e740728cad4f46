#pragma once

#include "device/AuditHead.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The audit log's hash chain. Each line written by this program ends in a
// ninth field: the SHA-256 (hexadecimal) of the previous line's bytes as
// written, without the line end. The first line of a log chains from
// StartValue; a log started by an older program, whose lines have eight
// fields, is chained on from its last such line, so that they are covered
// too. Once the chain has begun, every further line must carry it.
namespace AuditChain {

// 64 zeros: what the first line of a new log chains from.
constexpr const char *StartValue = "0000000000000000000000000000000000000000000000000000000000000000";

// Lower-case hexadecimal SHA-256 of one line's bytes (no line end).
QByteArray LineHash(const QByteArray &line);
// The line ends in a chain field (nine fields, the last 64 hex digits).
bool IsChained(const QByteArray &line);
// The chain field of a chained line.
QByteArray ChainField(const QByteArray &line);
// The log's lines as written: split at line ends; a last line without
// its line end (cut short) is a line too.
QList<QByteArray> Lines(const QByteArray &log);

struct Result
{
    bool ok = true;
    // 1-based line where the chain or the head first disagrees with the log;
    // 0 when ok, or when the head alone is missing or unreadable.
    qint64 line = 0;
    QString problem;
    qint64 lines = 0;        // lines in the log
    qint64 firstChained = 0; // 1-based; 0 when no line is chained
    AuditHead head;          // the head the log itself gives
};

// Checks the chain of log and compares its end with head (none: the head
// file is missing).
Result Check(const QByteArray &log, const std::optional<AuditHead> &head);

// The head of log as it is.
AuditHead HeadOf(const QByteArray &log);

}
