#pragma once

#include <QString>

// Firmware and board versions are texts such as "0220"; they are always
// compared character by character, never as numbers, so "022" is below
// "0220" and "0230" above it.
class VersionText
{
public:
    static bool Below(const QString &version, const QString &constant)
    {
        return QString::compare(version, constant, Qt::CaseSensitive) < 0;
    }
    static bool AtOrAbove(const QString &version, const QString &constant) { return !Below(version, constant); }

    // The fixed-tail layout of the trigger string: a known version below "0220".
    static bool FixedTail(const QString &version)
    {
        return !version.isEmpty() && Below(version, QStringLiteral("0220"));
    }
};
