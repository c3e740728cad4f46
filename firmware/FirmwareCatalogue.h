#pragma once

#include "device/UnitMode.h"
#include "firmware/FirmwareSums.h"

#include <QString>

class UnitSession;
class UpdateDisplay;

// The firmware files in the program folder, offered in LstFirmware, and the
// version and checksums of the one selected. A QV3 is offered "QV3_*.bin"
// files, anything else (also no unit or a boot loader) "ZK4500*.bin".
class FirmwareCatalogue
{
public:
    FirmwareCatalogue(UnitSession &session, UpdateDisplay &display);

    static QString Pattern(UnitMode mode);

    // Why the connected unit should not be given the firmware file name:
    // its board refuses that generation, or it runs a newer version
    // already, or the name carries no version; empty when it may.
    QString EntryProblem(const QString &name) const;

    // Rebuilds the list from the folder and selects its last entry.
    void FillFirmwareList();
    // The click of LstFirmware on an entry: shows its version and sums and
    // makes it the file to send. False when the name is not in the list.
    bool Select(const QString &name);
    void SelectIndex(int index);

    // A firmware file named by its path, in the program folder or
    // elsewhere: the same rules as for the list apply (the model's name
    // pattern, a version in the name, the boot loader file beside it). The
    // list then holds that one file, and the file beside it is what is
    // sent. False with *why when the file does not qualify.
    bool SelectFile(const QString &path, QString *why);

    // Full path of a file in the folder the list was read from (the program
    // folder unless SelectFile chose another); "" for a name that is not a
    // bare file name, so no path can lead out of the folder.
    QString PathOf(const QString &name) const;

    // Full path of the file to send: the entry last clicked, or the file a
    // card copy was pointed at.
    QString SendFilePath;

    // Sums of the selected firmware file, when it could be read.
    const FirmwareSums &SelectedSums() const { return m_sums; }

private:
    void Click(const QString &name);

    UnitSession &m_session;
    UpdateDisplay &m_display;
    FirmwareSums m_sums;
    // Empty: the program folder.
    QString m_folder;
};
