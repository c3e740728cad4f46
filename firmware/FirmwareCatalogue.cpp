/*
 * Builds the firmware list from the program folder or from one chosen file's folder, preselects
 * the newest version the unit's board accepts, and, on each selection, shows the file's version
 * and checksums. FillFirmwareList and SelectFile both end in SelectIndex, which moves the
 * display's list and then calls Click. Click sets SendFilePath and m_sums for later sends and card
 * copies. m_folder decides the folder PathOf joins names to, so it must be set before SelectIndex
 * runs.
 */
#include "firmware/FirmwareCatalogue.h"

#include "device/UnitSession.h"
#include "firmware/FirmwareNames.h"
#include "firmware/FlashProtocol.h"
#include "firmware/UpdateDisplay.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// False for an empty path or a file that cannot be opened, leaving *bytes untouched; a readable
// empty file gives true with no bytes.
bool ReadWhole(const QString &path, QByteArray *bytes)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

}

FirmwareCatalogue::FirmwareCatalogue(UnitSession &session, UpdateDisplay &display)
    : m_session(session)
    , m_display(display)
{
}

QString FirmwareCatalogue::Pattern(UnitMode mode)
{
    return mode == UnitMode::Qv3 ? QStringLiteral("QV3_*.bin") : QStringLiteral("ZK4500*.bin");
}

void FirmwareCatalogue::FillFirmwareList()
{
    // Clearing m_folder makes PathOf resolve names in the program folder again after a SelectFile
    // pointed elsewhere.
    m_folder.clear();
    const QDir folder(m_session.programFolder());
    // Sorted by name, so the entry selected by default does not depend on
    // the file system's order.
    const QStringList names = folder.entryList({Pattern(m_session.mode())}, QDir::Files, QDir::Name);
    // One note per name, in the same order, so index i of both describes one file.
    QStringList notes;
    for (const QString &name : names)
        notes << EntryProblem(name);
    m_display.SetList(names, notes);
    // The newest file the unit can take is offered; a unit whose serial
    // number is known is not offered a firmware generation it refuses.
    // Versions compare as text: "0221" after "0220", "1005" after "0999".
    const QString board = m_session.facts().boardVersion();
    int newest = -1;
    for (int i = 0; i < names.size(); ++i) {
        const QString version = FirmwareVersionText(names.at(i));
        // With no board version known, only a missing version keeps a file from being preselected.
        if (version.isEmpty() || (!board.isEmpty() && !CompatibilityMessage(board, version).isEmpty()))
            continue;
        // With >=, the name sorted last wins among equal versions: QV3_2_05.bin and QV3_2_5.bin
        // both give "0205", and QV3_2_5.bin is chosen.
        if (newest < 0 || version >= FirmwareVersionText(names.at(newest)))
            newest = i;
    }
    // When every name lacks a version or is refused, no entry is selected and SendFilePath keeps
    // its value.
    if (newest >= 0)
        SelectIndex(newest);
}

QString FirmwareCatalogue::EntryProblem(const QString &name) const
{
    const QString version = FirmwareVersionText(name);
    if (version.isEmpty())
        return Txt(539);
    // A missing version is reported even with no unit; with no unit, nothing else is checked.
    if (!m_session.connected())
        return QString();
    const QString board = m_session.facts().boardVersion();
    if (!board.isEmpty()) {
        const QString refused = CompatibilityMessage(board, version);
        if (!refused.isEmpty())
            return Txt(538).arg(refused);
    }
    const QString running = m_session.facts().firmware.value_or(QString());
    // The downgrade check needs a four-character running version: running "0220" flags a file
    // giving "0205".
    if (running.size() == 4 && version < running)
        return Txt(537).arg(running);
    return QString();
}

bool FirmwareCatalogue::Select(const QString &name)
{
    // Matching is by exact entry text; a name not listed gives false and leaves the selection as
    // it was.
    const int index = m_display.LstFirmware().indexOf(name);
    if (index < 0)
        return false;
    SelectIndex(index);
    return true;
}

void FirmwareCatalogue::SelectIndex(int index)
{
    m_display.SetListIndex(index);
    // Click runs only when the display reports a selection after the index is set, so an index it
    // does not take clicks nothing.
    if (m_display.ListIndex() >= 0)
        Click(m_display.SelectedEntry());
}

bool FirmwareCatalogue::SelectFile(const QString &path, QString *why)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    const QString pattern = Pattern(m_session.mode());
    // The name checks come before the existence check, so a wrongly named path gets the name
    // reason even when it is absent.
    if (!QDir::match(pattern, name)) {
        *why = QStringLiteral("%1 is not a firmware file for this unit (%2)").arg(name, pattern);
        return false;
    }
    if (FirmwareVersionText(name).isEmpty()) {
        *why = QStringLiteral("%1 carries no version in its name (PREFIX_MAJOR_MINOR.bin)").arg(name);
        return false;
    }
    if (!file.isFile()) {
        *why = QStringLiteral("%1 does not exist").arg(path);
        return false;
    }
    const QString dir = file.absolutePath();
    // A file in the program folder, compared after both paths are resolved, is selected within the
    // full list. When the rebuilt list lacks it, the one-entry list below is used.
    if (QDir(dir).canonicalPath() == QDir(m_session.programFolder()).canonicalPath()) {
        FillFirmwareList();
        if (Select(name))
            return true;
    }
    // Set before SelectIndex, so that Click's PathOf joins the name to this folder.
    m_folder = dir;
    m_display.SetList({name});
    SelectIndex(0);
    return true;
}

QString FirmwareCatalogue::PathOf(const QString &name) const
{
    // ReadWhole refuses the empty path, so such a name shows empty boxes.
    if (!IsPlainFileName(name))
        return QString();
    return (m_folder.isEmpty() ? m_session.programFolder() : m_folder) + QLatin1Char('/') + name;
}

void FirmwareCatalogue::Click(const QString &name)
{
    m_display.SetText(QStringLiteral("TxtFwSel"), FirmwareVersionText(name));
    SendFilePath = PathOf(name);

    // The boxes always describe the file selected: a file that cannot be
    // read (vanished since the listing) or has no boot loader beside it
    // shows empty boxes, never the sums of the file selected before.
    QByteArray firmware;
    FirmwareSums sums;
    const bool read = ReadWhole(SendFilePath, &firmware);
    if (read)
        sums = ComputeFirmwareSums(firmware);
    // On a failed read m_sums becomes all zeros, never the previous file's sums.
    m_sums = sums;
    m_display.SetText(QStringLiteral("txtFileCsum"), read ? HexTail(sums.WordSum) : QString());
    m_display.SetText(QStringLiteral("txtFileCsum3blk"), read ? HexTail(sums.LowSum) : QString());
    m_display.SetText(QStringLiteral("txtFileCsum4blk"), read ? HexTail(sums.HighSum) : QString());

    // Only a QV3 gets the byte sums and the boot loader boxes.
    if (m_session.mode() != UnitMode::Qv3)
        return;
    QByteArray boot;
    // BootFileName replaces the first three characters, so QV3_2_20.bin looks for QV3Boot_2_20.bin
    // in the same folder.
    const bool bootRead = ReadWhole(PathOf(BootFileName(name)), &boot);
    m_display.SetText(QStringLiteral("txtCSUMQV3FWFILE"), read ? HexTail(sums.ByteSum) : QString());
    m_display.SetText(QStringLiteral("txtCSUMQV3BOOTFILE"), bootRead ? HexTail(ComputeFirmwareSums(boot).ByteSum) : QString());
    m_display.SetText(QStringLiteral("txtVERQV3FILE"), m_display.Text(QStringLiteral("TxtFwSel")));
}
