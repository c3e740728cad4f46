#include "config/ConfigLayout.h"

#include "config/UnitConfig.h"
#include "device/TextValue.h"

int ConfigLayout::Value(const QString &text)
{
    // Pasted text can be long; nothing in a configuration needs more.
    return static_cast<int>(qMin<qint64>(TextValue(text), 999999999));
}

int ConfigLayout::ItemAt(const QString &config, int position, int width)
{
    return Value(config.mid(position - 1, width));
}

QString ConfigLayout::Digits(int value, int width)
{
    int limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    return QString::number(qBound(0, value, limit - 1)).rightJustified(width, QLatin1Char('0'));
}

// The hundreds are read from 42-43, so two digits written there come back.
static QString HundredsText(int hundreds)
{
    return QString::number(qBound(0, hundreds, 99));
}

QString ConfigLayout::Build(const TriggerValues &v, int digit27, int digit29, int emergencyHundreds, bool fixedTail)
{
    auto item = [&v](CfgRow row, CfgColumn column) {
        const TriggerBox &box = TriggerBox::At(TriggerBox::Index(row, column));
        return Digits(v[TriggerBox::Index(row, column)], box.width);
    };
    auto trigger = [&item](CfgRow row) {
        return item(row, CfgColumn::Delay) + item(row, CfgColumn::Interval) + item(row, CfgColumn::Pics);
    };
    const QString blank = QStringLiteral(" ");
    const int emergencyPics = v[TriggerBox::Index(CfgRow::Emergency, CfgColumn::Pics)] - 100 * emergencyHundreds;

    QString s = trigger(CfgRow::DoorOpens) + blank + trigger(CfgRow::DoorCloses) + blank
        + trigger(CfgRow::TopLightOff) + blank
        + item(CfgRow::Emergency, CfgColumn::Delay) + item(CfgRow::Emergency, CfgColumn::Interval)
        + Digits(emergencyPics, 2) + blank
        + QStringLiteral("1") + blank + Digits(digit27, 1) + blank + Digits(digit29, 1) + blank + QStringLiteral("0");
    s += fixedTail ? FixedTail() : blank + trigger(CfgRow::TopLightOn) + blank;
    s += item(CfgRow::Meter, CfgColumn::Delay) + item(CfgRow::Meter, CfgColumn::Interval)
        + HundredsText(emergencyHundreds);
    return UnitConfig::Fit(s, UnitConfig::ConfigWidth);
}

QString ConfigLayout::FromFileText(const QString &text, bool fixedTail)
{
    const QString padded = UnitConfig::Fit(text, BuiltLength);
    const QString config = fixedTail ? padded.left(31) + FixedTail() + padded.mid(38, 4) : padded;
    return UnitConfig::Fit(config, UnitConfig::ConfigWidth);
}
