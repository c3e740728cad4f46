#pragma once

#include "device/UnitMode.h"
#include "resources/StringTable.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QStringList>

// What the Update tab shows, kept without widgets so the tab, the Test tab,
// the command-line tool and the tests all see the same state: the firmware
// list, the read-only boxes by control name, which model's group is shown,
// the progress bar and the two programming state boxes.
class UpdateDisplay : public QObject
{
    Q_OBJECT
public:
    explicit UpdateDisplay(QObject *parent = nullptr);

    // Programming state: the same text and colour go to txtProgState on the
    // Update tab and tstProgState on the Test tab.
    static QColor BusyColour() { return QColor(255, 128, 128); }
    static QColor CompleteColour() { return QColor(0, 240, 15); }
    static QColor PassedColour() { return QColor(0, 255, 0); }
    static QColor FailedColour() { return QColor(255, 0, 0); }
    static QColor NotRunColour() { return QColor(255, 255, 192); }
    static QString Programming() { return QStringLiteral("Programming"); }
    static QString ProgrammingComplete() { return Txt(824); }
    static QString ProgrammingPassed() { return Txt(825); }
    static QString ProgrammingFailed() { return Txt(826); }
    static QString WaitForReboot() { return Txt(827); }

    // The read-only boxes: TxtFwSel, txtFileCsum, ..., txtCSUMQV3BOOTSD,
    // and the state boxes txtProgState and tstProgState.
    static const QStringList &Zk4500Boxes();
    static const QStringList &Qv3Boxes();
    QString Text(const QString &box) const { return m_texts.value(box); }
    QColor Colour(const QString &box) const { return m_colours.value(box); }
    void SetText(const QString &box, const QString &text);

    // The QV3 grid shows for a QV3 unit, the ZK4500 group otherwise.
    bool Qv3GroupVisible() const { return m_qv3Visible; }
    void ShowGroupFor(UnitMode mode);

    // LstFirmware: bare file names; -1 when nothing is selected.
    const QStringList &LstFirmware() const { return m_list; }
    int ListIndex() const { return m_listIndex; }
    QString SelectedEntry() const { return m_list.value(m_listIndex); }
    // notes: per entry, why the unit should not get it (empty: it may).
    void SetList(const QStringList &entries, const QStringList &notes = {});
    QString ListNote(int index) const { return m_notes.value(index); }
    void SetListIndex(int index);

    // ProgressBar: range 0 to ProgressMax, 55 until a card copy sets it.
    int ProgressValue() const { return m_progressValue; }
    int ProgressMax() const { return m_progressMax; }
    // Values outside the range are held at its nearer end.
    void SetProgressValue(int value);
    void SetProgressMax(int maximum);

    QString ProgState() const { return Text(QStringLiteral("txtProgState")); }
    QColor ProgStateColour() const { return Colour(QStringLiteral("txtProgState")); }
    void SetProgState(const QString &text, const QColor &colour);

Q_SIGNALS:
    void TextChanged(const QString &box, const QString &text);
    void GroupChanged(bool qv3Visible);
    void ListChanged(const QStringList &entries);
    void ListIndexChanged(int index);
    void ProgressChanged(int value, int maximum);
    void ProgStateChanged(const QString &text, const QColor &colour);

private:
    QHash<QString, QString> m_texts;
    QHash<QString, QColor> m_colours;
    bool m_qv3Visible = false;
    QStringList m_list;
    QStringList m_notes;
    int m_listIndex = -1;
    int m_progressValue = 0;
    int m_progressMax = 55;
};
