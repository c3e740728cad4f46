/*
 * Keeps the Configuration tab's state as plain values and moves it between those values and the
 * records. ShowConfig spreads ScreenCfg over the trigger boxes, texts and baud list, CollectConfig
 * builds ScreenCfg back from them, and UpdateCfgIndicator compares ScreenCfg with UnitCfg to
 * colour the indicator and enable writing. Two flags steer every comparison: m_notRead while the
 * unit's values are unknown, and m_edited once the operator changed something; per-field edit
 * flags and cut texts feed the view's marks. A read reaches the screen through TakeReadConfig
 * after ConfigExchange has run, and WriteScreenToUnit sends the screen, putting UnitCfg back when
 * the unit does not confirm.
 */
#include "config/ConfigEditor.h"

#include "config/ConfigExchange.h"
#include "config/ConfigLayout.h"
#include "config/ConfigRecords.h"
#include "config/UnitText.h"
#include "config/VersionText.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "resources/StringTable.h"

#include <QDir>

namespace {

// Index of the trigger box at a row and column of the grid, as TriggerBox numbers them.
int Box(CfgRow row, CfgColumn column)
{
    return TriggerBox::Index(row, column);
}

}

ConfigEditor::ConfigEditor(ConfigRecords &records, ConfigExchange &exchange, UnitSession &session, Prompt &prompt,
                           QObject *parent)
    : QObject(parent)
    , m_records(records)
    , m_exchange(exchange)
    , m_session(session)
    , m_prompt(prompt)
    , m_baudText(BaudInitialText())
{
    // Boxes start with their initial texts; the Meter row's boxes and label start disabled until
    // ApplyFirmwareRows sets the rows from a firmware version.
    for (int i = 0; i < TriggerBox::Count; ++i) {
        m_text[i] = QString::fromLatin1(TriggerBox::At(i).initial);
        m_boxEnabled[i] = TriggerBox::At(i).row != CfgRow::Meter;
    }
    for (int r = 0; r < TriggerBox::RowCount; ++r)
        m_labelEnabled[r] = static_cast<CfgRow>(r) != CfgRow::Meter;
    // Which rows are enabled depends on the version, so they are set again each time the records
    // report one.
    connect(&records, &ConfigRecords::FirmwareVersionRead, this, &ConfigEditor::ApplyFirmwareRows);
}

QStringList ConfigEditor::BaudList()
{
    // The position is the one-digit baud code: code 0 is 115200 and code 7 is 1200, so a code
    // digit minus '0' is the list index.
    return {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
            QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")};
}

void ConfigEditor::ShowConfig()
{
    // Everything comes from the record as it is now.
    const UnitConfig cfg = m_records.ScreenCfg;
    // Cut texts belong to what was typed over the previous record, so a newly shown record drops
    // them; the per-field edit flags are left as they are.
    for (QString &cut : m_cutFrom)
        cut.clear();
    Q_EMIT MarksChanged();

    // A blank code shows the first rate. Any other code the list does not
    // hold is shown as it is rather than turned into a rate.
    const QString code = UnitConfig::TrimRight(cfg.BaudRate).right(1);
    if (code.isEmpty()) {
        m_baudIndex = 0;
    } else if (code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('7')) {
        m_baudIndex = code.at(0).unicode() - '0';
    } else {
        m_baudIndex = -1;
        m_baudText = QStringLiteral("Code %1").arg(code);
    }
    if (m_baudIndex >= 0)
        m_baudText = BaudList().at(m_baudIndex);
    Q_EMIT BaudChanged();

    m_taxiNumber = UnitConfig::TrimRight(cfg.TaxiNumber);
    m_userString = UnitConfig::TrimRight(cfg.UserString);
    Q_EMIT TextsChanged();

    // Each box with a Config position shows its item as a number; the Meter Pics box (position 0)
    // and the Emergency Pics box span two items and are filled below.
    for (int i = 0; i < TriggerBox::Count; ++i) {
        const TriggerBox &box = TriggerBox::At(i);
        if (box.position > 0 && i != Box(CfgRow::Emergency, CfgColumn::Pics))
            SetText(i, QString::number(ConfigLayout::ItemAt(cfg.Config, box.position, box.width)));
    }
    // Emergency Pics is stored in two parts: its last two digits at position 22 and its hundreds
    // at position 42. With 35 at 22 and 01 at 42 the Emergency Pics box shows 135 and the Meter
    // Pics box shows 1.
    m_records.EmergencyHundreds = ConfigLayout::ItemAt(cfg.Config, 42, 2);
    SetText(Box(CfgRow::Meter, CfgColumn::Pics), QString::number(m_records.EmergencyHundreds));
    SetText(Box(CfgRow::Emergency, CfgColumn::Pics),
            QString::number(ConfigLayout::ItemAt(cfg.Config, 22, 2) + 100 * m_records.EmergencyHundreds));
    // Digits 27 and 29 have no box; they are kept in the records so CollectConfig can put them
    // back unchanged into the Config it builds.
    m_records.CfgDigit27 = ConfigLayout::ItemAt(cfg.Config, 27, 1);
    m_records.CfgDigit29 = ConfigLayout::ItemAt(cfg.Config, 29, 1);
}

TriggerValues ConfigEditor::Values() const
{
    TriggerValues values;
    for (int i = 0; i < TriggerBox::Count; ++i)
        values[i] = ConfigLayout::Value(m_text[i]);
    return values;
}

void ConfigEditor::CollectConfig()
{
    // Config is rebuilt from the box values, the kept digits 27 and 29, the emergency hundreds and
    // whether the firmware keeps a fixed tail; the texts are padded or cut to their widths.
    // BaudRate is not set here, only by CmboBaudCommit.
    UnitConfig &cfg = m_records.ScreenCfg;
    cfg.Config = ConfigLayout::Build(Values(), m_records.CfgDigit27, m_records.CfgDigit29,
                                     m_records.EmergencyHundreds, VersionText::FixedTail(m_records.SoftVer()));
    cfg.TaxiNumber = UnitConfig::Fit(m_taxiNumber, UnitConfig::TaxiNumberWidth);
    cfg.UserString = UnitConfig::Fit(m_userString, UnitConfig::UserStringWidth);
}

bool ConfigEditor::Differs() const
{
    const UnitConfig &screen = m_records.ScreenCfg;
    const UnitConfig &unit = m_records.UnitCfg;
    // Config is compared only up to the width the firmware reads, so a difference past position 37
    // on older firmware never counts as unsent.
    const int compared = ComparedWidth();
    return screen.Config.left(compared) != unit.Config.left(compared) || screen.TaxiNumber != unit.TaxiNumber
        || screen.UserString != unit.UserString || screen.BaudRate != unit.BaudRate;
}

bool ConfigEditor::UpdateCfgIndicator()
{
    // ScreenCfg is rebuilt first so the comparison sees the controls as they are now. The result
    // is true only when the unit's values are known and equal the screen.
    CollectConfig();
    if (m_notRead) {
        // Nothing to compare with: the unit's values are not known. Only a
        // whole configuration the operator gave may be written.
        m_indicatorText = Txt(325);
        m_indicatorColor = NotReadColor();
        // While not read, writing is allowed only for an edited and complete grid; when it is
        // blocked, the list of empty boxes is appended under the indicator text.
        m_writeUnitEnabled = m_edited && Complete();
        if (m_edited && !m_writeUnitEnabled)
            m_indicatorText += QLatin1Char('\n') + WriteBlockedReason();
        Q_EMIT IndicatorChanged();
        Q_EMIT MarksChanged();
        return false;
    }
    const bool differs = Differs();
    m_indicatorText = Txt(differs ? 220 : 219);
    m_indicatorColor = differs ? Red() : Green();
    // Once the unit's values are known, writing is offered exactly when something differs, with
    // red for a difference and green for none.
    m_writeUnitEnabled = differs;
    Q_EMIT IndicatorChanged();
    Q_EMIT MarksChanged();
    return !differs;
}

QStringList ConfigEditor::MissingBoxes() const
{
    // Row captions by CfgRow index; the zero entries are the two Top Light rows, which take their
    // captions below.
    static const int rowCaption[TriggerBox::RowCount] = {152, 153, 155, 156, 0, 0};
    static const int columnCaption[3] = {160, 161, 162};
    // Older firmware keeps a fixed tail where Top Light On would stand.
    const bool fixedTail = VersionText::FixedTail(m_records.SoftVer());
    QStringList missing;
    for (int i = 0; i < TriggerBox::Count; ++i) {
        const TriggerBox &box = TriggerBox::At(i);
        // Boxes without a Config position, disabled boxes and boxes holding non-blank text are not
        // missing.
        if (box.position == 0 || !m_boxEnabled[i] || !m_text[i].trimmed().isEmpty())
            continue;
        // With a fixed tail the Top Light On items are not sent as typed, so their empty boxes do
        // not block a write.
        if (fixedTail && box.row == CfgRow::TopLightOn)
            continue;
        const int row = static_cast<int>(box.row);
        const QString rowName = rowCaption[row] ? Txt(rowCaption[row])
            : box.row == CfgRow::TopLightOn ? Txt(782) : Txt(783);
        // Each entry is the row caption, a space and the column caption; WriteBlockedReason joins
        // them with commas.
        missing << rowName + QLatin1Char(' ') + Txt(columnCaption[static_cast<int>(box.column)]);
    }
    return missing;
}

bool ConfigEditor::Complete() const
{
    return MissingBoxes().isEmpty();
}

QString ConfigEditor::WriteBlockedReason() const
{
    // Empty boxes block a write only while the unit's values are unknown.
    if (!m_notRead)
        return QString();
    const QStringList missing = MissingBoxes();
    return missing.isEmpty() ? QString() : Txt(669).arg(missing.join(QStringLiteral(", ")));
}

bool ConfigEditor::HasUnsentEdits()
{
    if (!m_edited)
        return false;
    // With nothing read to compare with, any edit is unsent; otherwise the rebuilt screen is
    // compared with UnitCfg.
    if (m_notRead || m_records.UnitCfg.IsEmpty())
        return true;
    CollectConfig();
    return Differs();
}

void ConfigEditor::OfferUnsentConfig()
{
    if (AskUnsentConfig())
        WriteScreenToUnit();
}

bool ConfigEditor::AskUnsentConfig()
{
    // Nothing can be sent without a connection, so no question is asked.
    if (!m_session.connected())
        return false;
    // Only what the operator changed is ever offered, and while the unit's
    // own values are unknown only a whole configuration.
    if (!m_edited || (m_notRead && !Complete()))
        return false;
    // True here means the unit already holds the screen, so there is nothing to offer.
    if (UpdateCfgIndicator())
        return false;
    return m_prompt.YesNo(Txt(209));
}

void ConfigEditor::ForgetEdits()
{
    m_edited = false;
    ClearMarks();
}

void ConfigEditor::ClearMarks()
{
    // The per-field edit flags are cleared with the cut texts; FieldChanged uses those flags only
    // while the unit's values are unknown.
    for (int f = 0; f < FieldCount; ++f) {
        m_fieldEdited[f] = false;
        m_cutFrom[f].clear();
    }
    Q_EMIT MarksChanged();
}

int ConfigEditor::ComparedWidth() const
{
    // Firmware before 0.47 ignores everything after position 37.
    return VersionText::AtOrAbove(m_records.SoftVer(), QStringLiteral("0047")) ? UnitConfig::ConfigWidth : 37;
}

bool ConfigEditor::FieldChanged(int field) const
{
    if (field < 0 || field >= FieldCount)
        return false;
    const UnitConfig &unit = m_records.UnitCfg;
    // While the unit's values are unknown, a field counts as changed only when the operator
    // touched it since the last read, write or ClearMarks.
    if (m_notRead || unit.IsEmpty())
        return m_fieldEdited[field];
    // Texts are compared as the record would store them, trimmed and fitted to their width, so
    // trailing blanks typed do not count as a change.
    if (field == TaxiField)
        return UnitConfig::Fit(UnitConfig::TrimRight(m_taxiNumber), UnitConfig::TaxiNumberWidth) != unit.TaxiNumber;
    if (field == UserField)
        return UnitConfig::Fit(UnitConfig::TrimRight(m_userString), UnitConfig::UserStringWidth) != unit.UserString;
    if (field == BaudField)
        return m_records.ScreenCfg.BaudRate != unit.BaudRate;
    const TriggerBox &box = TriggerBox::At(field);
    // The Meter Button's Pics box only shows the Emergency Button's hundreds.
    if (box.position == 0)
        return false;
    const int value = ConfigLayout::Value(m_text[field]);
    const int compared = ComparedWidth();
    // When position 42 lies beyond the compared width, only the low two digits are compared, with
    // the screen's hundreds taken off: 135 with hundreds 1 is compared as 35 against position 22.
    // Otherwise the whole value is compared with both of the unit's items.
    if (field == Box(CfgRow::Emergency, CfgColumn::Pics)) {
        const int low = ConfigLayout::ItemAt(unit.Config, 22, 2);
        if (compared < 42)
            return value - 100 * m_records.EmergencyHundreds != low;
        return value != low + 100 * ConfigLayout::ItemAt(unit.Config, 42, 2);
    }
    // Items the unit does not compare, and the Top Light On items that older
    // firmware keeps as a fixed tail, are never sent as typed.
    if (box.position + box.width - 1 > compared)
        return false;
    if (box.row == CfgRow::TopLightOn && VersionText::FixedTail(m_records.SoftVer()))
        return false;
    return value != ConfigLayout::ItemAt(unit.Config, box.position, box.width);
}

void ConfigEditor::BoxOverflow(int box, const QString &typed)
{
    // Out-of-range boxes are ignored, and so is a typed text equal to what the box holds, since
    // nothing was cut.
    if (box < 0 || box >= TriggerBox::Count || typed == m_text[box])
        return;
    m_cutFrom[box] = typed;
    Q_EMIT MarksChanged();
}

bool ConfigEditor::WriteScreenToUnit()
{
    // ScreenCfg is rebuilt first so the completeness check and the copy into UnitCfg both use the
    // latest controls.
    CollectConfig();
    if (m_notRead && !Complete()) {
        m_prompt.Message(WriteBlockedReason());
        return false;
    }
    // UnitFromScreen overwrites UnitCfg before the write; the copies let a failed write restore it
    // so the indicator keeps showing the screen as different.
    const UnitConfig before = m_records.UnitCfg;
    const QString sourceBefore = m_records.UnitCfgSource;
    // The source is set before the write so that Write's audit line can name it.
    m_records.UnitCfgSource = ScreenSource();
    m_records.UnitFromScreen();
    if (m_exchange.WriteUnitConfig()) {
        // The unit holds what was sent.
        m_notRead = false;
        m_edited = false;
        ClearMarks();
        return true;
    }
    m_records.UnitCfg = before;
    m_records.UnitCfgSource = sourceBefore;
    // The message carries the first command that failed, as ConfigExchange recorded it.
    m_prompt.Message(Txt(819)
                         .arg(m_exchange.Problem));
    return false;
}

QString ConfigEditor::ScreenSource() const
{
    // When a file was loaded the source names it, and whether the screen still equals the file as
    // loaded.
    if (!m_records.ScreenFile.isEmpty()) {
        const UnitConfig &screen = m_records.ScreenCfg;
        const UnitConfig &file = m_records.ScreenFileCfg;
        // Positions past the items are blank in both; only what the unit
        // takes is compared.
        const bool asLoaded = UnitConfig::TrimRight(screen.Config) == UnitConfig::TrimRight(file.Config)
            && screen.TaxiNumber == file.TaxiNumber && screen.UserString == file.UserString
            && screen.BaudRate == file.BaudRate;
        return (asLoaded ? QStringLiteral("from the file ") : QStringLiteral("typed over the file "))
            + QDir::toNativeSeparators(m_records.ScreenFile);
    }
    // Without a file, an edited screen or one whose unit values are unknown counts as typed.
    return m_edited || m_notRead ? QStringLiteral("typed") : QStringLiteral("read from the unit");
}

void ConfigEditor::TakeReadConfig(bool tellOperator, bool keepEdits)
{
    // HasUnsentEdits runs against the UnitCfg this read just filled in and against the m_notRead
    // of before the read.
    const bool keep = keepEdits && HasUnsentEdits();
    // The unit's values are now known; unless edits are kept, the screen takes them and every edit
    // mark is dropped.
    if (m_exchange.LastReadOk) {
        m_notRead = false;
        if (keep)
            return;
        m_records.ScreenFromUnit();
        m_edited = false;
        ClearMarks();
        ShowConfig();
        return;
    }
    // Neither flag set means the read stopped before asking the unit (no connection, another pipe
    // setup, no unit or cancelled).
    if (!m_exchange.LastReadFailed)
        return;  // no unit: nothing was read, nothing to say
    const QString text = Txt(326).arg(m_exchange.Problem);
    // A modal message when the operator asked for the read; otherwise only the Notice signal for
    // the status line.
    if (tellOperator)
        m_prompt.Message(text);
    else
        Q_EMIT Notice(text);
    m_session.debug().append(text + QStringLiteral("\r\n"));
    // Kept edits stay on screen but are marked not read, so the indicator turns grey and a write
    // needs a complete grid.
    if (keep)
        m_notRead = true;
    else
        ShowNotRead();
}

void ConfigEditor::ShowNotRead()
{
    m_notRead = true;
    m_edited = false;
    ClearMarks();
    // Everything that could pass for the unit's values is emptied: the screen record, its file,
    // the boxes, the texts and the baud choice.
    m_records.ScreenCfg = UnitConfig();
    m_records.ScreenFile.clear();
    for (int i = 0; i < TriggerBox::Count; ++i)
        SetText(i, QString());
    m_taxiNumber.clear();
    m_userString.clear();
    Q_EMIT TextsChanged();
    // Index -1 with the initial text means no code chosen; CmboBaudCommit leaves that text alone.
    m_baudIndex = -1;
    m_baudText = BaudInitialText();
    Q_EMIT BaudChanged();
}

void ConfigEditor::ApplyFirmwareRows()
{
    // Exactly "0220" enables Top Light Off and disables the Meter row; versions below it enable
    // Meter with its Pics box and disable Top Light On; the others enable Meter without Pics and
    // Top Light On. For example "0219" enables only Meter with Pics of these rows, "0230" Meter
    // without Pics and Top Light On.
    const QString version = m_records.SoftVer();
    const bool at = version == QLatin1String("0220");
    const bool below = VersionText::Below(version, QStringLiteral("0220"));
    const bool meter = !at;
    const bool meterPics = below;
    const bool topOn = !below;
    const bool topOff = at;
    for (int c = 0; c < 3; ++c) {
        m_boxEnabled[Box(CfgRow::Meter, static_cast<CfgColumn>(c))] = meter;
        m_boxEnabled[Box(CfgRow::TopLightOn, static_cast<CfgColumn>(c))] = topOn;
        m_boxEnabled[Box(CfgRow::TopLightOff, static_cast<CfgColumn>(c))] = topOff;
    }
    // Set after the loop, which has already set the Meter Pics box with the rest of its row.
    m_boxEnabled[Box(CfgRow::Meter, CfgColumn::Pics)] = meterPics;
    m_labelEnabled[static_cast<int>(CfgRow::Meter)] = meter;
    m_labelEnabled[static_cast<int>(CfgRow::TopLightOn)] = topOn;
    m_labelEnabled[static_cast<int>(CfgRow::TopLightOff)] = topOff;
    Q_EMIT RowsEnabledChanged();
}

int ConfigEditor::DigitKeyFilter(int key)
{
    // Enter (13) and Backspace (8) pass through; any other key that is not a digit becomes 0.
    if (key == 13 || key == 8)
        return key;
    return key >= '0' && key <= '9' ? key : 0;
}

void ConfigEditor::SetText(int box, const QString &text)
{
    // BoxChanged is sent only on a real change, so the view is not told of its own text.
    if (m_text[box] == text)
        return;
    m_text[box] = text;
    Q_EMIT BoxChanged(box);
}

void ConfigEditor::SetBoxText(int box, const QString &text)
{
    // The view already shows what was typed; it hears only of a cut.
    m_edited = true;
    m_fieldEdited[box] = true;
    m_text[box] = text.left(TriggerBox::At(box).maxLength);
    if (m_text[box] != text) {
        m_cutFrom[box] = text;
        Q_EMIT BoxChanged(box);
    } else {
        m_cutFrom[box].clear();
    }
    Q_EMIT MarksChanged();
}

int ConfigEditor::BoxFocusGained(int box) const
{
    // The Emergency Pics box holds up to three digits with its hundreds; the other boxes hold two.
    return box == Box(CfgRow::Emergency, CfgColumn::Pics) ? 3 : 2;
}

int ConfigEditor::BoxKeyPress(int, int key) const
{
    return DigitKeyFilter(key);
}

void ConfigEditor::BoxFocusLost(int box)
{
    // An empty box stays empty while the unit's values are unknown: a 0
    // there would be a value nobody gave.
    if (m_notRead && m_text[box].trimmed().isEmpty()) {
        UpdateCfgIndicator();
        return;
    }
    const int value = ConfigLayout::Value(m_text[box]);
    SetText(box, QString::number(value));
    if (box == Box(CfgRow::Emergency, CfgColumn::Pics)) {
        m_records.EmergencyHundreds = value / 100;
        SetText(Box(CfgRow::Meter, CfgColumn::Pics), QString::number(m_records.EmergencyHundreds));
    }
    UpdateCfgIndicator();
}

namespace {

// What the unit can store of a typed text; *refused gets what it cannot.
QString StorableText(const QString &text, int width, QString *refused)
{
    // Refused characters are collected in order and do not take a place; only the storable ones
    // are then cut to the width.
    QString kept;
    for (const QChar c : text) {
        if (UnitText::Storable(c))
            kept += c;
        else if (refused)
            *refused += c;
    }
    return kept.left(width);
}

}

void ConfigEditor::TaxiNumberChanged(const QString &text)
{
    QString refused;
    m_taxiNumber = StorableText(text, UnitConfig::TaxiNumberWidth, &refused);
    m_edited = true;
    m_fieldEdited[TaxiField] = true;
    // Cut to the field's width: the operator is shown what was kept.
    if (StorableText(text, text.size(), nullptr).size() > m_taxiNumber.size())
        m_cutFrom[TaxiField] = text;
    else
        m_cutFrom[TaxiField].clear();
    Q_EMIT MarksChanged();
    // ScreenCfg is updated at once, so the next indicator update compares the new text.
    m_records.ScreenCfg.TaxiNumber = UnitConfig::Fit(UnitConfig::TrimRight(m_taxiNumber), UnitConfig::TaxiNumberWidth);
    if (!refused.isEmpty())
        Q_EMIT Notice(Txt(327).arg(Txt(144), refused));
    // The view hears of the text only when what is kept differs from what was typed.
    if (m_taxiNumber != text)
        Q_EMIT TextsChanged();
}

void ConfigEditor::UserStringChanged(const QString &text)
{
    QString refused;
    // Handled as the taxi number, with the user text's width, field and caption.
    m_userString = StorableText(text, UnitConfig::UserStringWidth, &refused);
    m_edited = true;
    m_fieldEdited[UserField] = true;
    // Cut to the field's width: the operator is shown what was kept.
    if (StorableText(text, text.size(), nullptr).size() > m_userString.size())
        m_cutFrom[UserField] = text;
    else
        m_cutFrom[UserField].clear();
    Q_EMIT MarksChanged();
    m_records.ScreenCfg.UserString = UnitConfig::Fit(UnitConfig::TrimRight(m_userString), UnitConfig::UserStringWidth);
    if (!refused.isEmpty())
        Q_EMIT Notice(Txt(327).arg(Txt(145), refused));
    if (m_userString != text)
        Q_EMIT TextsChanged();
}

void ConfigEditor::SetBaudIndex(int index)
{
    // Any index outside -1 to the last entry becomes -1, and the text is then left as it was.
    if (index < -1 || index >= BaudList().size())
        index = -1;
    m_baudIndex = index;
    if (index >= 0)
        m_baudText = BaudList().at(index);
    Q_EMIT BaudChanged();
}

void ConfigEditor::SetBaudText(const QString &text)
{
    m_baudText = text;
    // Typed text selects the matching entry or -1: "9600" gives index 4, "9601" gives -1.
    m_baudIndex = int(BaudList().indexOf(text));
}

void ConfigEditor::CmboBaudCommit()
{
    // A chosen entry becomes the one-digit code, and the field counts as edited only when it
    // differs from the record's first character.
    if (m_baudIndex >= 0) {
        const QString code = QString::number(m_baudIndex).left(1);
        if (code != m_records.ScreenCfg.BaudRate.left(1)) {
            m_edited = true;
            m_fieldEdited[BaudField] = true;
        }
        m_records.ScreenCfg.BaudRate = code;
    } else if (m_baudText != BaudInitialText() && !m_baudText.startsWith(QLatin1String("Code "))) {
        // Typed text that is no rate of the list: the list goes back to the
        // rate the record holds, and the operator is told.
        const QString typed = m_baudText;
        const QString code = UnitConfig::TrimRight(m_records.ScreenCfg.BaudRate).right(1);
        const bool known = !code.isEmpty() && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('7');
        m_baudIndex = known ? code.at(0).unicode() - '0' : -1;
        m_baudText = known ? BaudList().at(m_baudIndex) : (code.isEmpty() ? BaudInitialText() : QStringLiteral("Code %1").arg(code));
        Q_EMIT BaudChanged();
        Q_EMIT Notice(Txt(328).arg(typed));
    }
    // Every commit ends with the comparison, even when nothing was changed.
    UpdateCfgIndicator();
}
