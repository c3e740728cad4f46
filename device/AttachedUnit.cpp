/*
 * Static helpers for units on the bus: checking a bus place string, telling a unit's mode from its
 * endpoint addresses, naming a mode, and putting a list in place order.
 */
#include "device/AttachedUnit.h"

#include <QRegularExpression>
#include <algorithm>

bool AttachedUnit::IsPlace(const QString &text)
{
    // "1-2" and "3-1.4" match. The bus and each port take one to three digits, with up to six
    // dotted levels after the first port, so "1", "1-2." and "1234-1" fail.
    static const QRegularExpression place(QStringLiteral("^[0-9]{1,3}-[0-9]{1,3}(\\.[0-9]{1,3}){0,6}$"));
    return place.match(text).hasMatch();
}

UnitMode AttachedUnit::ModeOf(const std::vector<uint8_t> &endpoints)
{
    auto has = [&](uint8_t ep) { return std::find(endpoints.begin(), endpoints.end(), ep) != endpoints.end(); };
    // Order decides ties: 0x06 is tested before 0x02, and 0x82 before 0x81, so a list holding both
    // gives the earlier mode. A list with 0x01 alone gives None.
    if (has(0x06))
        return UnitMode::Zk4500sBoot;
    if (has(0x02))
        return UnitMode::Zk4500s;
    if (has(0x01) && has(0x82))
        return UnitMode::Qv3;
    if (has(0x01) && has(0x81))
        return UnitMode::Qv3Boot;
    return UnitMode::None;
}

QString AttachedUnit::ModelName(UnitMode mode)
{
    switch (mode) {
    case UnitMode::Zk4500s: return QStringLiteral("ZK4500s");
    case UnitMode::Qv3: return QStringLiteral("QV3");
    case UnitMode::Zk4500sBoot: return QStringLiteral("ZK4500s boot loader");
    case UnitMode::Qv3Boot: return QStringLiteral("QV3 boot loader");
    case UnitMode::None: break;
    }
    return QStringLiteral("unknown");
}

void AttachedUnit::Sort(QList<AttachedUnit> &units)
{
    // The key splits at '-' and '.' into integers, so "1-10" sorts after "1-9" ({1,10} > {1,9}),
    // where comparing strings would put it first. A part that is not a number becomes 0.
    auto key = [](const QString &place) {
        QList<int> numbers;
        for (const QString &part : place.split(QRegularExpression(QStringLiteral("[-.]"))))
            numbers << part.toInt();
        return numbers;
    };
    std::stable_sort(units.begin(), units.end(),
                     [&](const AttachedUnit &a, const AttachedUnit &b) { return key(a.place) < key(b.place); });
}
