#pragma once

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
        Passed,    // the unit's answer to "C:532" began with "4"
        Failed,
    };

    CardUpdate(UnitSession &session, UpdateDisplay &display);

    // Both copy the file at path.
    CopyResult CopyFirmwareToCard(const QString &path);
    CopyResult CopyBootLoaderToCard(const QString &path);

    // "Program UNIT form CARD": the unit programs itself and restarts.
    void ProgramUnitFromCard();

    // "C:46": the card's boot loader sum, firmware sum and version into the
    // CARD column.
    void ReadCardValues();

private:
    CopyResult Copy(const QString &path, bool firmware);
    // False (the operator told, the copy failed) when the unit gave no reply.
    bool Answered(const CommandResult &reply, int offset);

    UnitSession &m_session;
    UpdateDisplay &m_display;
};
