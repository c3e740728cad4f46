#pragma once

#include "device/CommandResult.h"

#include <QString>

class UnitSession;
struct CommandResult;
class UpdateDisplay;

// Updates a QV3 through its memory card: the firmware and the boot loader
// are copied onto the card as text commands, 32 bytes at a time, and the
// unit later programs its flash from the card when told to.
class CardUpdate
{
public:
    enum class CopyResult {
        Missing,   // no such file: nothing sent, nothing shown
        TooLong,   // over 64000 bytes: refused before any command
        Empty,     // no bytes at all: refused before any command
        TooShort,  // fewer bytes than any firmware: refused before any command
        Refused,   // not a file of the slot's kind (LOADER given firmware): refused before any command
        Passed,    // the unit's answer to "C:532" began with "4"
        Failed,
    };
    // What "Program UNIT form CARD" came to.
    enum class ProgramResult {
        Declined,  // the operator did not confirm: nothing sent
        Started,   // the unit acknowledged "C:58" and programs itself
        Refused,   // the unit answered FAIL (an empty card, for one)
        NoAnswer,  // no unit, or no answer
        NotQv3,    // a ZK4500s has no card to program from: nothing sent
    };
    // The outcome of a card copy with the unit's confirmation, for the
    // display and the audit log: the file, the result and the verdict the
    // unit sent for "C:532" (empty when it never got that far).
    struct CopyOutcome
    {
        CopyResult result = CopyResult::Missing;
        QString file;
        CommandResult verdict;
        bool passed() const { return result == CopyResult::Passed; }
    };

    CardUpdate(UnitSession &session, UpdateDisplay &display);

    // Both copy the file at path, as an operation of the session that runs
    // to its end even when the window closes.
    CopyOutcome CopyFirmwareToCard(const QString &path);
    CopyOutcome CopyBootLoaderToCard(const QString &path);

    // "Program UNIT form CARD": asks first; the unit programs itself and
    // restarts. A refusal or no answer is shown with its reason.
    ProgramResult ProgramUnitFromCard();
    // Why the last ProgramUnitFromCard did not start; empty when it did.
    QString ProgramProblem() const { return m_programProblem; }

    // "C:46": the card's boot loader sum, firmware sum and version into the
    // CARD column.
    void ReadCardValues();

private:
    CopyOutcome Copy(const QString &path, bool firmware);
    CopyOutcome CopyFile(const QString &path, bool firmware);
    // False (the operator told, the copy failed) when the unit gave no reply.
    bool Answered(const CommandResult &reply, int offset);

    UnitSession &m_session;
    UpdateDisplay &m_display;
    QString m_programProblem;
};
