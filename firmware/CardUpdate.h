#pragma once

#include <QString>

class DeviceLink;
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

    CardUpdate(DeviceLink &link, UpdateDisplay &display);

    // Both copy the file named by SendFilePath.
    CopyResult CopyFirmwareToCard();
    CopyResult CopyBootLoaderToCard();

    // "Program UNIT form CARD": the unit programs itself and restarts.
    void ProgramUnitFromCard();

    // "C:46": the card's boot loader sum, firmware sum and version into the
    // CARD column.
    void ReadCardValues();

private:
    CopyResult Copy(bool firmware);
    // False (the operator told, the copy failed) when the unit gave no reply.
    bool Answered(const QString &reply, int offset);

    DeviceLink &m_link;
    UpdateDisplay &m_display;
};
