#include "config/ConfigEditor.h"

#include "config/ConfigExchange.h"
#include "config/ConfigLayout.h"
#include "config/ConfigRecords.h"
#include "config/VersionText.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

namespace {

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
    for (int i = 0; i < TriggerBox::Count; ++i) {
        m_text[i] = QString::fromLatin1(TriggerBox::At(i).initial);
        m_boxEnabled[i] = TriggerBox::At(i).row != CfgRow::Meter;
    }
    for (int r = 0; r < TriggerBox::RowCount; ++r)
        m_labelEnabled[r] = static_cast<CfgRow>(r) != CfgRow::Meter;
    connect(&records, &ConfigRecords::FirmwareVersionRead, this, &ConfigEditor::ApplyFirmwareRows);
}

QStringList ConfigEditor::BaudList()
{
    return {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
            QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")};
}

void ConfigEditor::ShowConfig()
{
    // Everything comes from the record as it is now.
    const UnitConfig cfg = m_records.ScreenCfg;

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

    for (int i = 0; i < TriggerBox::Count; ++i) {
        const TriggerBox &box = TriggerBox::At(i);
        if (box.position > 0 && i != Box(CfgRow::Emergency, CfgColumn::Pics))
            SetText(i, QString::number(ConfigLayout::ItemAt(cfg.Config, box.position, box.width)));
    }
    m_records.EmergencyHundreds = ConfigLayout::ItemAt(cfg.Config, 42, 2);
    SetText(Box(CfgRow::Meter, CfgColumn::Pics), QString::number(m_records.EmergencyHundreds));
    SetText(Box(CfgRow::Emergency, CfgColumn::Pics),
            QString::number(ConfigLayout::ItemAt(cfg.Config, 22, 2) + 100 * m_records.EmergencyHundreds));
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
    UnitConfig &cfg = m_records.ScreenCfg;
    cfg.Config = ConfigLayout::Build(Values(), m_records.CfgDigit27, m_records.CfgDigit29,
                                     m_records.EmergencyHundreds, VersionText::FixedTail(m_records.SoftVer()));
    cfg.TaxiNumber = UnitConfig::Fit(m_taxiNumber, UnitConfig::TaxiNumberWidth);
    cfg.UserString = UnitConfig::Fit(m_userString, UnitConfig::UserStringWidth);
}

bool ConfigEditor::UpdateCfgIndicator()
{
    CollectConfig();
    const UnitConfig &screen = m_records.ScreenCfg;
    const UnitConfig &unit = m_records.UnitCfg;
    // Firmware before 0.47 ignores everything after position 37.
    const int compared = VersionText::AtOrAbove(m_records.SoftVer(), QStringLiteral("0047")) ? UnitConfig::ConfigWidth : 37;
    const bool differs = screen.Config.left(compared) != unit.Config.left(compared)
        || screen.TaxiNumber != unit.TaxiNumber || screen.UserString != unit.UserString
        || screen.BaudRate != unit.BaudRate;
    m_indicatorText = Txt(differs ? 220 : 219);
    m_indicatorColor = differs ? Red() : Green();
    m_writeUnitEnabled = differs;
    Q_EMIT IndicatorChanged();
    return !differs;
}

void ConfigEditor::OfferUnsentConfig()
{
    if (!m_session.connected())
        return;
    // Nothing is offered while what the unit holds is not known.
    if (ReplyText::Failed(m_records.UnitCfg.Config))
        return;
    if (UpdateCfgIndicator())
        return;
    if (!m_prompt.YesNo(Txt(209)))
        return;
    WriteScreenToUnit();
}

bool ConfigEditor::WriteScreenToUnit()
{
    const UnitConfig before = m_records.UnitCfg;
    m_records.UnitFromScreen();
    if (m_exchange.WriteUnitConfig())
        return true;
    m_records.UnitCfg = before;
    m_prompt.Message(QStringLiteral("The unit did not confirm the configuration (%1). "
                                    "It may not hold what the screen shows; write it again.")
                         .arg(m_exchange.Problem));
    return false;
}

void ConfigEditor::TakeReadConfig(bool tellOperator)
{
    if (m_exchange.LastReadOk) {
        m_records.ScreenFromUnit();
        return;
    }
    if (m_exchange.Problem.isEmpty())
        return;  // no unit: nothing was read, nothing to say
    const QString text = QStringLiteral("The unit's configuration could not be read (%1); "
                                        "the values shown before are kept.")
                             .arg(m_exchange.Problem);
    if (tellOperator)
        m_prompt.Message(text);
    else
        m_session.debug().append(text + QStringLiteral("\r\n"));
}

void ConfigEditor::ApplyFirmwareRows()
{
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
    m_boxEnabled[Box(CfgRow::Meter, CfgColumn::Pics)] = meterPics;
    m_labelEnabled[static_cast<int>(CfgRow::Meter)] = meter;
    m_labelEnabled[static_cast<int>(CfgRow::TopLightOn)] = topOn;
    m_labelEnabled[static_cast<int>(CfgRow::TopLightOff)] = topOff;
    Q_EMIT RowsEnabledChanged();
}

int ConfigEditor::DigitKeyFilter(int key)
{
    if (key == 13 || key == 8)
        return key;
    return key >= '0' && key <= '9' ? key : 0;
}

void ConfigEditor::SetText(int box, const QString &text)
{
    if (m_text[box] == text)
        return;
    m_text[box] = text;
    Q_EMIT BoxChanged(box);
}

void ConfigEditor::SetBoxText(int box, const QString &text)
{
    // The view already shows what was typed; it hears only of a cut.
    m_text[box] = text.left(TriggerBox::At(box).maxLength);
    if (m_text[box] != text)
        Q_EMIT BoxChanged(box);
}

int ConfigEditor::BoxFocusGained(int box) const
{
    return box == Box(CfgRow::Emergency, CfgColumn::Pics) ? 3 : 2;
}

int ConfigEditor::BoxKeyPress(int, int key) const
{
    return DigitKeyFilter(key);
}

void ConfigEditor::BoxFocusLost(int box)
{
    const int value = ConfigLayout::Value(m_text[box]);
    SetText(box, QString::number(value));
    if (box == Box(CfgRow::Emergency, CfgColumn::Pics)) {
        m_records.EmergencyHundreds = value / 100;
        SetText(Box(CfgRow::Meter, CfgColumn::Pics), QString::number(m_records.EmergencyHundreds));
    }
    UpdateCfgIndicator();
}

void ConfigEditor::TaxiNumberChanged(const QString &text)
{
    m_taxiNumber = text.left(UnitConfig::TaxiNumberWidth);
    m_records.ScreenCfg.TaxiNumber = UnitConfig::Fit(UnitConfig::TrimRight(m_taxiNumber), UnitConfig::TaxiNumberWidth);
    if (m_taxiNumber != text)
        Q_EMIT TextsChanged();
}

void ConfigEditor::UserStringChanged(const QString &text)
{
    m_userString = text.left(UnitConfig::UserStringWidth);
    m_records.ScreenCfg.UserString = UnitConfig::Fit(UnitConfig::TrimRight(m_userString), UnitConfig::UserStringWidth);
    if (m_userString != text)
        Q_EMIT TextsChanged();
}

void ConfigEditor::SetBaudIndex(int index)
{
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
    m_baudIndex = int(BaudList().indexOf(text));
}

void ConfigEditor::CmboBaudCommit()
{
    // With no entry selected the code stays as it was: a "-" is no rate.
    if (m_baudIndex >= 0)
        m_records.ScreenCfg.BaudRate = QString::number(m_baudIndex).left(1);
    UpdateCfgIndicator();
}
