#pragma once

#include <QString>

// The unit keeps its taxi number and user text as single-byte characters
// and prints them on its pictures: it can store blanks, the printable
// ASCII signs and the printable characters of the Latin-1 upper half.
// Anything else (control characters, characters beyond one byte) would
// reach the unit as something else.
class UnitText
{
public:
    static bool Storable(QChar c)
    {
        const ushort u = c.unicode();
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
    }
    // Where the first character the unit cannot store stands; -1 when none.
    static int FirstUnstorable(const QString &text)
    {
        for (int i = 0; i < text.size(); ++i)
            if (!Storable(text.at(i)))
                return i;
        return -1;
    }
    static bool AllStorable(const QString &text) { return FirstUnstorable(text) < 0; }
    // The character at position at, for a message: itself (nothing for a
    // control character) and its code as "20AC"; a character beyond the
    // basic plane is taken whole.
    static void Describe(const QString &text, int at, QString *shown, QString *code)
    {
        const char32_t c = text.at(at).isHighSurrogate() && at + 1 < text.size()
            ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
            : text.at(at).unicode();
        *shown = c < 0x20 || c == 0x7F ? QString() : QString::fromUcs4(&c, 1);
        *code = QStringLiteral("%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    // The text without what the unit cannot store.
    static QString Storable(const QString &text)
    {
        QString kept;
        for (const QChar c : text)
            if (Storable(c))
                kept += c;
        return kept;
    }
};
