#pragma once

#include <QObject>
#include <QStringList>

// The Configuration tab's list of configuration files: every "*.ZK4" file
// in the program folder, with at most one selected entry. Selecting an entry
// or clearing the selection "clicks" the list, as the operator's click does.
class FileLstConfig : public QObject
{
    Q_OBJECT
public:
    explicit FileLstConfig(QObject *parent = nullptr);

    static QString Pattern() { return QStringLiteral("*.ZK4"); }

    void SetFolder(const QString &folder);
    const QString &Folder() const { return m_folder; }
    // Re-reads the folder; a selected file that is still there stays selected.
    void Refresh();

    const QStringList &Entries() const { return m_entries; }
    int ListIndex() const { return m_index; }
    QString SelectedName() const { return m_index >= 0 ? m_entries.at(m_index) : QString(); }
    QString SelectedPath() const;

    // Select an entry (clicks); false when the index or name is not listed.
    bool SelectIndex(int index);
    bool SelectName(const QString &name);
    void ClearSelection();

Q_SIGNALS:
    void EntriesChanged();
    void SelectionChanged(int index);
    // The list was clicked: by the operator, or by a program selection.
    void Click();

private:
    QString m_folder;
    QStringList m_entries;
    int m_index = -1;
};
