#pragma once

#include "config/TriggerBox.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

class ConfigExchange;
class ConfigRecords;
class UnitSession;
class Prompt;

// The Configuration tab without its widgets: the texts and enabled states
// of the trigger grid, the taxi number, user text and baud list, and the
// configuration indicator. A view mirrors it through the signals and
// forwards the operator's actions to the handler operations. The signals
// tell of changes the model makes itself (a record shown, a value
// normalised, a text cut to its length), not echoes of what was typed.
class ConfigEditor : public QObject
{
    Q_OBJECT
public:
    ConfigEditor(ConfigRecords &records, ConfigExchange &exchange, UnitSession &session, Prompt &prompt,
                 QObject *parent = nullptr);

    // Baud list entries; an entry's position is its baud code.
    static QStringList BaudList();
    static QString BaudInitialText() { return QStringLiteral("BAUDRATE"); }

    // Record to controls, controls to record, and the comparison.
    void ShowConfig();
    void CollectConfig();
    bool UpdateCfgIndicator();
    void OfferUnsentConfig();
    // The question of OfferUnsentConfig alone: true when it was asked and
    // answered Yes, so that the caller sends the screen (WriteScreenToUnit)
    // when the unit is free. Asked at once, while the tab is still shown.
    bool AskUnsentConfig();
    // ScreenCfg to the unit. When the unit does not confirm every part,
    // UnitCfg goes back to what was known before (so the indicator keeps
    // showing the difference) and the operator is told; returns false.
    bool WriteScreenToUnit();
    // Where the screen's configuration came from, as its audit line names
    // it: "read from the unit", "typed", "from the file PATH" or, when it
    // was changed after loading, "typed over the file PATH".
    QString ScreenSource() const;
    // After a read. When the unit answered every part the screen takes its
    // values, unless keepEdits and the operator has edits not yet sent (the
    // indicator then compares them with what was read). When a part was
    // refused or unanswered the operator is told (a message, or for the
    // reads nobody asked for the status line), and the tab shows no values
    // as the unit's: its boxes are emptied and marked not read, unless
    // keepEdits keeps edits not yet sent.
    void TakeReadConfig(bool tellOperator, bool keepEdits = false);
    // Empty boxes, marked not read: nothing here is the unit's.
    void ShowNotRead();
    bool NotRead() const { return m_notRead; }
    // The operator changed the configuration (typed, chose, loaded a file)
    // since it was last read or written.
    bool Edited() const { return m_edited; }
    void MarkEdited() { m_edited = true; }
    // Another unit arrived: nothing on screen is an edit for it.
    void ForgetEdits();
    // Edits of the operator that the unit does not hold yet.
    bool HasUnsentEdits();
    // Every box the operator can fill that goes into Config holds a
    // number. Boxes the firmware's rows disable cannot be typed into; they
    // go in as they are (empty ones as 0).
    bool Complete() const;
    // The boxes still empty, by row and column caption; empty when Complete.
    QStringList MissingBoxes() const;
    // Why "Write To Unit" is not offered while the unit's values are not
    // known and the operator's configuration is not whole; empty otherwise.
    QString WriteBlockedReason() const;
    void ApplyFirmwareRows();

    // Fields of the tab, for their marks: the trigger boxes (index as in
    // TriggerBox), then the taxi number, the user text and the baud list.
    static constexpr int TaxiField = TriggerBox::Count;
    static constexpr int UserField = TriggerBox::Count + 1;
    static constexpr int BaudField = TriggerBox::Count + 2;
    static constexpr int FieldCount = TriggerBox::Count + 3;
    // The field's value is not what the unit holds (while the unit's values
    // are not known: the operator changed it).
    bool FieldChanged(int field) const;
    // What the operator typed or pasted when the field could not take all
    // of it and kept only its start (BoxText and the texts say what was
    // kept); empty when nothing was cut.
    QString FieldCutFrom(int field) const { return m_cutFrom[field]; }
    // A box refused part of what was typed into it: typed is the text the
    // operator asked for, the box keeps what it shows.
    void BoxOverflow(int box, const QString &typed);

    // A typed character's code, or 0 when the box discards it.
    static int DigitKeyFilter(int key);

    // Trigger boxes (index as in TriggerBox).
    QString BoxText(int box) const { return m_text[box]; }
    bool BoxEnabled(int box) const { return m_boxEnabled[box]; }
    bool LabelEnabled(CfgRow row) const { return m_labelEnabled[static_cast<int>(row)]; }
    // The box's text as typed: cut to its maximum length.
    void SetBoxText(int box, const QString &text);
    // Focus gained: the part of the text to select (from 0), so typing replaces the value.
    int BoxFocusGained(int box) const;
    int BoxKeyPress(int box, int key) const;
    void BoxFocusLost(int box);

    // Taxi number and user text boxes.
    QString TaxiNumberText() const { return m_taxiNumber; }
    QString UserStringText() const { return m_userString; }
    void TaxiNumberChanged(const QString &text);
    void UserStringChanged(const QString &text);
    void TextFocusLost() { UpdateCfgIndicator(); }

    // Baud list: the selected entry (-1 none) and the list's text.
    int BaudIndex() const { return m_baudIndex; }
    QString BaudText() const { return m_baudText; }
    void SetBaudIndex(int index);
    void SetBaudText(const QString &text);
    // Click, key press and focus loss of the list: the selection becomes the baud code.
    void CmboBaudCommit();

    // The indicator txtNeedUpdate and the "Write To Unit" button.
    QString IndicatorText() const { return m_indicatorText; }
    QColor IndicatorColor() const { return m_indicatorColor; }
    bool WriteUnitEnabled() const { return m_writeUnitEnabled; }

    static QColor Green() { return QColor(0, 255, 0); }
    static QColor Red() { return QColor(255, 0, 0); }
    static QColor NotReadColor() { return QColor(128, 128, 128); }

Q_SIGNALS:
    void BoxChanged(int box);
    void RowsEnabledChanged();
    void TextsChanged();
    void BaudChanged();
    void IndicatorChanged();
    // A field's changed or cut mark may have changed.
    void MarksChanged();
    // Something the operator should read (an entry refused, a read failed).
    void Notice(const QString &text);

private:
    void SetText(int box, const QString &text);
    TriggerValues Values() const;
    bool Differs() const;
    int ComparedWidth() const;
    void ClearMarks();

    ConfigRecords &m_records;
    ConfigExchange &m_exchange;
    UnitSession &m_session;
    Prompt &m_prompt;

    QString m_text[TriggerBox::Count];
    bool m_boxEnabled[TriggerBox::Count];
    bool m_labelEnabled[TriggerBox::RowCount];
    QString m_taxiNumber;
    QString m_userString;
    int m_baudIndex = -1;
    QString m_baudText;
    QString m_indicatorText;
    QColor m_indicatorColor;
    bool m_writeUnitEnabled = true;
    bool m_notRead = false;
    bool m_edited = false;
    // Per field: the operator changed it since the unit's values were last
    // read or written, and the text a cut kept only the start of.
    bool m_fieldEdited[FieldCount] = {};
    QString m_cutFrom[FieldCount];
};
