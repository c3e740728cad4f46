/*
 * Converts between the grid's trigger values and the 45-character Config text, and checks Config
 * text taken from files. Build writes each item zero-filled to its box width at fixed positions,
 * with the literals "1" and "0", the two kept single digits, either the fixed tail or the Top
 * Light On items at 32-38, then the Meter items and the Emergency hundreds from 42. FromFileText
 * puts the fixed tail in for older firmware. LayoutProblem walks a table of position, width and
 * kind and reports the first item out of place.
 */
#include "config/ConfigLayout.h"

#include "config/UnitConfig.h"
#include "device/TextValue.h"
#include "resources/StringTable.h"

int ConfigLayout::Value(const QString &text)
{
    // Pasted text can be long; nothing in a configuration needs more.
    return static_cast<int>(qMin<qint64>(TextValue(text), 999999999));
}

int ConfigLayout::ItemAt(const QString &config, int position, int width)
{
    // Positions count from 1, so ItemAt(config, 4, 2) reads the fourth and fifth characters.
    return Value(config.mid(position - 1, width));
}

QString ConfigLayout::Digits(int value, int width)
{
    int limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    // limit is 10 to the width: with width 2, 123 becomes "99", -5 becomes "00" and 7 becomes
    // "07".
    return QString::number(qBound(0, value, limit - 1)).rightJustified(width, QLatin1Char('0'));
}

// The hundreds are read from 42-43, so two digits written there come back.
static QString HundredsText(int hundreds)
{
    // Not zero-filled: 3 gives "3" at 42 alone, while 12 gives "12" at 42-43.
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
    // Only the part below the hundreds goes at 22-23: 250 pictures with hundreds 2 gives "50";
    // with hundreds 0, Digits holds the 250 at "99".
    const int emergencyPics = v[TriggerBox::Index(CfgRow::Emergency, CfgColumn::Pics)] - 100 * emergencyHundreds;

    // Triggers of five digits each stand at 1-5, 7-11 and 13-17, Emergency at 19-23, then "1" at
    // 25, the two kept digits at 27 and 29 and "0" at 31, with blanks between.
    QString s = trigger(CfgRow::DoorOpens) + blank + trigger(CfgRow::DoorCloses) + blank
        + trigger(CfgRow::TopLightOff) + blank
        + item(CfgRow::Emergency, CfgColumn::Delay) + item(CfgRow::Emergency, CfgColumn::Interval)
        + Digits(emergencyPics, 2) + blank
        + QStringLiteral("1") + blank + Digits(digit27, 1) + blank + Digits(digit29, 1) + blank + QStringLiteral("0");
    // Both branches add seven characters at 32-38, so the Meter items always land at 39-41.
    s += fixedTail ? FixedTail() : blank + trigger(CfgRow::TopLightOn) + blank;
    s += item(CfgRow::Meter, CfgColumn::Delay) + item(CfgRow::Meter, CfgColumn::Interval)
        + HundredsText(emergencyHundreds);
    return UnitConfig::Fit(s, UnitConfig::ConfigWidth);
}

QString ConfigLayout::FromFileText(const QString &text, bool fixedTail)
{
    const QString padded = UnitConfig::Fit(text, BuiltLength);
    // Padding to 42 first makes left(31) and mid(38, 4) whole; for fixed-tail firmware positions
    // 1-31 and 39-42 come from the file and 32-38 become the fixed tail.
    const QString config = fixedTail ? padded.left(31) + FixedTail() + padded.mid(38, 4) : padded;
    return UnitConfig::Fit(config, UnitConfig::ConfigWidth);
}

namespace {

// Digits must all be 0-9, Blank all spaces, Literal exactly its text, Tail either the fixed tail
// or the Top Light On items.
enum class Kind { Digits, Blank, Literal, Tail };

struct LayoutItem
{
    int position;  // from 1
    int width;
    Kind kind;
    const char *literal;  // Literal: the text it must hold
    // Builds the item's label from the string table, only when a problem is reported.
    QString (*name)();
};

QString RowItem(int row, int column)
{
    // Row and column labels joined by a space, with the column label's periods removed.
    return Txt(row) + QLatin1Char(' ') + Txt(column).remove(QLatin1Char('.'));
}

QString Between()
{
    return Txt(663);
}

// The items of the 42 characters the program builds, in order.
const LayoutItem kItems[] = {
    {1, 2, Kind::Digits, nullptr, [] { return RowItem(152, 160); }},
    {3, 1, Kind::Digits, nullptr, [] { return RowItem(152, 161); }},
    {4, 2, Kind::Digits, nullptr, [] { return RowItem(152, 162); }},
    {6, 1, Kind::Blank, nullptr, Between},
    {7, 2, Kind::Digits, nullptr, [] { return RowItem(153, 160); }},
    {9, 1, Kind::Digits, nullptr, [] { return RowItem(153, 161); }},
    {10, 2, Kind::Digits, nullptr, [] { return RowItem(153, 162); }},
    {12, 1, Kind::Blank, nullptr, Between},
    {13, 2, Kind::Digits, nullptr, [] { return Txt(783) + QLatin1Char(' ') + Txt(160); }},
    {15, 1, Kind::Digits, nullptr, [] { return Txt(783) + QLatin1Char(' ') + Txt(161); }},
    {16, 2, Kind::Digits, nullptr, [] { return Txt(783) + QLatin1Char(' ') + Txt(162).remove(QLatin1Char('.')); }},
    {18, 1, Kind::Blank, nullptr, Between},
    {19, 2, Kind::Digits, nullptr, [] { return RowItem(155, 160); }},
    {21, 1, Kind::Digits, nullptr, [] { return RowItem(155, 161); }},
    {22, 2, Kind::Digits, nullptr, [] { return RowItem(155, 162); }},
    {24, 1, Kind::Blank, nullptr, Between},
    {25, 1, Kind::Literal, "1", [] { return Txt(665); }},
    {26, 1, Kind::Blank, nullptr, Between},
    {27, 1, Kind::Digits, nullptr, [] { return Txt(664); }},
    {28, 1, Kind::Blank, nullptr, Between},
    {29, 1, Kind::Digits, nullptr, [] { return Txt(664); }},
    {30, 1, Kind::Blank, nullptr, Between},
    {31, 1, Kind::Literal, "0", [] { return Txt(665); }},
    {32, 7, Kind::Tail, nullptr, [] { return Txt(782); }},
    {39, 2, Kind::Digits, nullptr, [] { return RowItem(156, 160); }},
    {41, 1, Kind::Digits, nullptr, [] { return RowItem(156, 161); }},
    {42, 1, Kind::Digits, nullptr, [] { return RowItem(155, 162) + QStringLiteral(", ") + Txt(666); }},
};

bool AllDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool AllBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Top Light On in the top-light-on layout: blank, 2 + 1 + 2 digits, blank.
bool TopLightOnItems(const QString &text)
{
    // Matches the seven characters Build writes in the top-light-on layout, such as " 05103 ".
    return text.size() == 7 && text.at(0) == QLatin1Char(' ') && AllDigits(text.mid(1, 5)) && text.at(6) == QLatin1Char(' ');
}

QString Positions(int position, int width)
{
    // Width 1 names a single position; otherwise a range, so the item at 39 with width 2 reads as
    // 39 to 40.
    return width == 1 ? Txt(667).arg(position) : Txt(668).arg(position).arg(position + width - 1);
}

}

QString ConfigLayout::LayoutProblem(const QString &config)
{
    // Items are checked in position order and the first fault is returned, so a later fault only
    // shows once the earlier ones are corrected.
    for (const LayoutItem &item : kItems) {
        const QString where = Positions(item.position, item.width);
        // Text too short for the item reports its length: a 30-character Config fails at the "0"
        // literal at 31.
        if (config.size() < item.position + item.width - 1)
            return Txt(652).arg(where, item.name()).arg(config.size());
        const QString text = config.mid(item.position - 1, item.width);
        QString wanted;
        switch (item.kind) {
        case Kind::Digits:
            if (!AllDigits(text))
                wanted = item.width == 1 ? Txt(658) : Txt(657).arg(item.width);
            break;
        case Kind::Blank:
            if (!AllBlank(text))
                wanted = Txt(659);
            break;
        case Kind::Literal:
            if (text != QLatin1String(item.literal))
                wanted = Txt(660).arg(QLatin1String(item.literal));
            break;
        case Kind::Tail:
            // Both tails are accepted whatever the firmware; FromFileText later settles which one
            // the unit gets.
            if (text != FixedTail() && !TopLightOnItems(text))
                wanted = Txt(661);
            break;
        }
        if (!wanted.isEmpty())
            return Txt(651).arg(where, item.name(), wanted, text);
    }
    // Past 42 only blanks may follow; a text of exactly 42 leaves an empty rest, which passes.
    if (!AllBlank(config.mid(BuiltLength)))
        return Txt(651).arg(Positions(BuiltLength + 1, int(config.size()) - BuiltLength), Txt(663), Txt(662),
                            config.mid(BuiltLength));
    return QString();
}
