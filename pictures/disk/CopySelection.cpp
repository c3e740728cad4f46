/*
 * Holds the copy-range dialog's state. Fill reads a folder's pictures into six parallel lists.
 * ChooseStart and ChooseEnd move two indexes over those lists, and UpdateCopyCount derives the
 * count and whether Copy Files may be used. CopyFiles hands the chosen slice of names to
 * FolderCopy. Both indexes are -1 until chosen. Fill and UpdateCopyCount emit changed, and every
 * other setter goes through UpdateCopyCount.
 */
#include "pictures/disk/CopySelection.h"

#include "device/Prompt.h"
#include "pictures/disk/DestinationFolder.h"
#include "pictures/disk/DiskPictureName.h"
#include "pictures/disk/PictureFiles.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>

CopySelection::CopySelection(Prompt &prompt, FolderChooser &chooser, QObject *parent)
    : QObject(parent)
    , m_prompt(prompt)
    , m_chooser(chooser)
{
}

void CopySelection::Fill(const QString &folder)
{
    cmdCopyFilesEnabled = false;
    txtTargetDir.clear();
    for (QStringList *list : {&comStart, &comStartFilename, &comStartTimeDate, &comEndFilename, &comEndTimeDate, &comEnd})
        list->clear();
    m_folder = folder;
    m_start = m_end = -1;
    txtFiles = QStringLiteral("0");
    const QStringList files = PictureFiles(folder);
    // The serial shown is the first eight characters of the first file name. It is empty for a
    // folder without pictures.
    txtSerial = files.isEmpty() ? QString() : files.first().left(8);
    for (const QString &N : files) {
        const DiskPictureName name(N);
        comStart << N;
        comStartFilename << name.FileNumber();
        comStartTimeDate << name.DateTime();
        comEndFilename << name.FileNumber();
        comEndTimeDate << name.DateTime();
        comEnd << N;
    }
    emit changed();
}

bool CopySelection::Refresh(const QString &folder)
{
    // Any file added, removed or renamed makes the lists differ, so Fill runs and the chosen range
    // is lost.
    if (folder == m_folder && PictureFiles(folder) == comStart)
        return false;
    Fill(folder);
    return true;
}

void CopySelection::ChooseStart(int position)
{
    if (position < 0 || position >= comStart.size())
        return;
    m_start = position;
    // Keeps end >= start: with end at 3, choosing start 5 also moves end to 5, giving a count of
    // 1.
    if (m_end < m_start)
        m_end = m_start;
    UpdateCopyCount();
}

void CopySelection::ChooseEnd(int position)
{
    if (position < 0 || position >= comEnd.size())
        return;
    m_end = position;
    if (m_end < m_start)
        m_start = m_end;
    UpdateCopyCount();
}

void CopySelection::UpdateCopyCount()
{
    // With only the end chosen there is no range yet: the count says 0
    // rather than counting from before the first file.
    const int count = m_start < 0 || m_end < 0 ? 0 : m_end - m_start + 1;
    txtFiles = QString::number(count);
    // The flag is only ever set here; Fill is what turns it off again.
    if (count > 0 && !txtTargetDir.isEmpty())
        cmdCopyFilesEnabled = true;
    emit changed();
}

void CopySelection::SelectDir()
{
    const std::optional<QString> destination = DestinationFolder::PickDestinationFolder(m_chooser);
    if (destination) {
        txtTargetDir = *destination;
    } else {
        // A cancelled or unusable choice shows a message and empties the destination.
        m_prompt.Message(Txt(793));
        txtTargetDir.clear();
    }
    UpdateCopyCount();
}

void CopySelection::SetTargetDir(const QString &text)
{
    txtTargetDir = text;
    UpdateCopyCount();
}

CopyOutcome CopySelection::CopyFiles()
{
    CopyOutcome outcome;
    // Starts out cancelled, so each refusal below returns an outcome with nothing copied.
    outcome.cancelled = true;
    if (m_start < 0 || m_end < 0 || m_end >= comStart.size()) {
        m_prompt.Message(Txt(794));
        return outcome;
    }
    if (txtTargetDir.trimmed().isEmpty()) {
        m_prompt.Message(Txt(795));
        return outcome;
    }
    if (!QFileInfo(txtTargetDir).isDir()) {
        m_prompt.Message(Txt(796)
                             .arg(QDir::toNativeSeparators(txtTargetDir)));
        return outcome;
    }
    // mid takes count names from index start: start 2 and end 4 copy comStart[2..4].
    outcome = FolderCopy::CopyFiles(m_folder, comStart.mid(m_start, m_end - m_start + 1), txtTargetDir, m_prompt, Audit);
    emit copied(outcome.Summary());
    return outcome;
}
