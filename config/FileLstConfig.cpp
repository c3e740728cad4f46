/*
 * Keeps the name-sorted, case-insensitive list of matching files in one folder and one selected
 * index into it, -1 for none. SetFolder and Refresh rebuild the list. The select and clear methods
 * move the index and emit Click, as an operator's click would.
 */
#include "config/FileLstConfig.h"

#include <QDir>

FileLstConfig::FileLstConfig(QObject *parent)
    : QObject(parent)
{
}

void FileLstConfig::SetFolder(const QString &folder)
{
    m_folder = folder;
    // The index is dropped first so that a file with the same name in the new folder is not kept
    // as selected.
    m_index = -1;
    Refresh();
}

void FileLstConfig::Refresh()
{
    // The name is taken before the list is replaced, because m_index would point into the new list
    // afterwards.
    const QString selected = SelectedName();
    m_entries = m_folder.isEmpty()
        ? QStringList()
        : QDir(m_folder).entryList({Pattern()}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // A selected file that has left the folder gives indexOf -1, which means no selection.
    // SelectionChanged is emitted even when the index did not change.
    m_index = selected.isEmpty() ? -1 : int(m_entries.indexOf(selected));
    Q_EMIT EntriesChanged();
    Q_EMIT SelectionChanged(m_index);
}

QString FileLstConfig::SelectedPath() const
{
    return m_index >= 0 ? QDir(m_folder).filePath(m_entries.at(m_index)) : QString();
}

bool FileLstConfig::SelectIndex(int index)
{
    // This also rejects the -1 that SelectName passes on for an unknown name, so nothing is
    // emitted.
    if (index < 0 || index >= m_entries.size())
        return false;
    m_index = index;
    Q_EMIT SelectionChanged(m_index);
    Q_EMIT Click();
    return true;
}

bool FileLstConfig::SelectName(const QString &name)
{
    // Names compare exactly, case included.
    return SelectIndex(int(m_entries.indexOf(name)));
}

void FileLstConfig::ClearSelection()
{
    m_index = -1;
    Q_EMIT SelectionChanged(m_index);
    Q_EMIT Click();
}
