#pragma once

#include "device/AuditHead.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The audit log's hash chain. Each line written by this program ends in a
// ninth field: the SHA-256 (hexadecimal) of the previous line's bytes as
// written, without the line end. The first line of a log chains from
// StartValue; a log started by an older program, whose lines have eight
// fields, is chained on from its last such line. Once the chain has begun,
// every further line must carry it.
//
// A chain the program finds broken when it writes is never mended: it
// first writes a line of its own (event BreakEvent) that says what it
// found, chained to the log as it stands, and then the line it came to
// write. Such a line makes every later check fail: a break, once seen,
// stays in the log for good.
namespace AuditChain {

// 64 zeros: what the first line of a new log chains from.
constexpr const char *StartValue = "0000000000000000000000000000000000000000000000000000000000000000";
// The event of a line that records a break found in the log.
constexpr const char *BreakEvent = "audit chain broken";

// Lower-case hexadecimal SHA-256 of one line's bytes (no line end).
QByteArray LineHash(const QByteArray &line);
// The line ends in a chain field (nine fields, the last 64 hex digits).
bool IsChained(const QByteArray &line);
// The chain field of a chained line.
QByteArray ChainField(const QByteArray &line);
// The log's lines as written: split at line ends; a last line without
// its line end (cut short) is a line too.
QList<QByteArray> Lines(const QByteArray &log);
// Field i (0-based) of a line, unescaped; empty where the line has none.
QString Field(const QByteArray &line, int i);
// A line that records a break (chained, its event BreakEvent).
bool IsBreakRecord(const QByteArray &line);

struct Problem
{
    // 1-based line where it shows; 0 when it concerns the head alone.
    qint64 line = 0;
    QString text;
};

struct Result
{
    // No problem found and no break recorded.
    bool ok = true;
    // The first problem (or recorded break): its line and words.
    qint64 line = 0;
    QString problem;
    qint64 lines = 0;        // lines in the log
    qint64 firstChained = 0; // 1-based; 0 when no line is chained
    AuditHead head;          // the head the log itself gives
    // Lines by which this program recorded a break it found (their detail).
    QList<Problem> recorded;
    // Every problem found, recorded or not, in the order of the log.
    QList<Problem> problems;
    // The problems no break line records yet: those after the last one.
    QList<Problem> Fresh() const;
    // There is a chain, and it holds from its first line to the head.
    bool Holds() const { return ok && firstChained > 0; }
    // "BROKEN ..." / "OK ..." lines for the operator, one per problem.
    QStringList Describe() const;
};

// Checks the chain of log and compares its end with head (none: the head
// file is missing; a log with lines and no head is a problem).
Result Check(const QByteArray &log, const std::optional<AuditHead> &head);
// Compares the log with a copy of its head kept elsewhere (where names it
// for the problem's words): the log must end exactly where the copy says.
void CompareKept(Result &result, const QByteArray &log, const AuditHead &kept, const QString &where);

// The head of log as it is.
AuditHead HeadOf(const QByteArray &log);

// What the chained audit log says about the pictures of one folder, for
// anything that needs to know a picture's hash at download without opening
// a unit: the log of a unit folder ("<program folder>/SNo…") is the
// program folder's; an export folder carries its own.
struct FolderRecord
{
    QString logPath;       // empty: no audit log belongs to the folder
    bool logFound = false;
    // File name -> SHA-256 at its last download, from the log's lines
    // "picture downloaded".
    QMap<QString, QString> downloads;
    AuditHead head;        // the log's own end: line count and last line hash
    Result check;          // the chain and the head beside the log
};
// The audit log that belongs to folder: its own "audit.log", else the one of
// the folder above it (a unit folder under the program folder).
QString LogFor(const QString &folder);
FolderRecord ReadFolder(const QString &folder);
// The same for a log's bytes.
QMap<QString, QString> Downloads(const QByteArray &log);

}
