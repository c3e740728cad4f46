#include "device/ReplyForm.h"

namespace {

enum class Form {
    Any,
    FourCharacters,   // firmware version, "0220"
    EightDigits,      // serial number, "35012345"
    Clock,            // "dd/MM/yy HH:mm:ss"
    FortyCharacters,  // taxi number and user text, 20 each
    DirectoryPage,    // QV3: count "00".."56" first; ZK4500s: nothing (the page comes on the file-in pipe)
    PictureSize,      // QV3: six hex digits first; ZK4500s: nothing (the picture comes on the file-in pipe)
    FourHex,          // end of the flash transfer: "0000", "0001", ...
    HexChecksums,     // the unit's firmware checksums, at least 8 hex digits
    CardValues,       // two card checksums (8 hex digits), then the card's firmware version
    Hex,              // chip identities, one or more hex digits
    SixteenHex,       // the four voltage words
    RegisterValue,    // ends in two hex digits
};

struct Rule
{
    const char *command;
    Form form;
    const char *words;
};

// Commands answered with data of a fixed form, by their exact text.
const Rule kRules[] = {
    {"C:00", Form::Hex, "hex digits"},
    {"C:01", Form::Hex, "hex digits"},
    {"C:02", Form::Hex, "hex digits"},
    {"C:03", Form::Hex, "hex digits"},
    {"C:05", Form::SixteenHex, "16 hex digits"},
    {"C:21", Form::FourCharacters, "4 characters"},
    {"C:22", Form::EightDigits, "8 digits"},
    {"C:25", Form::Clock, "dd/mm/yy hh:mm:ss"},
    {"C:35", Form::FortyCharacters, "at most 40 characters"},
    {"C:46", Form::CardValues, "8 hex digits and a version"},
    {"C:50", Form::HexChecksums, "at least 8 hex digits"},
    {"C:56", Form::FourHex, "4 hex digits"},
    {"C:5500", Form::DirectoryPage, "a directory page"},
    {"C:5501", Form::DirectoryPage, "a directory page"},
};

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

bool AllHex(const QString &text, int from, int count)
{
    if (from < 0 || count < 0 || from + count > text.size())
        return false;
    for (int i = from; i < from + count; ++i)
        if (!IsHex(text.at(i)))
            return false;
    return true;
}

bool AllDigits(const QString &text)
{
    for (const QChar c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

bool Printable(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    return true;
}

bool IsClock(const QString &data)
{
    // Blanks after it are the unit's padding.
    QString text = data;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    static const char pattern[] = "00/00/00 00:00:00";
    if (text.size() != static_cast<int>(sizeof(pattern)) - 1)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const char want = pattern[i];
        if (want == '0' ? !IsDigit(text.at(i)) : text.at(i) != QLatin1Char(want))
            return false;
    }
    return true;
}

// The fetch of one picture: "C:54" and its eight-character file number.
bool IsPictureFetch(const QString &command)
{
    return command.size() == 12 && command.startsWith(QLatin1String("C:54")) && !command.contains(QLatin1Char('#'));
}

const Rule *RuleFor(const QString &command, Rule *scratch)
{
    for (const Rule &rule : kRules)
        if (command == QLatin1String(rule.command))
            return &rule;
    if (IsPictureFetch(command)) {
        *scratch = {"C:54", Form::PictureSize, "the picture's size in 6 hex digits"};
        return scratch;
    }
    // The video converter's registers: "C:3802" ... "C:380B".
    if (command.size() == 6 && command.startsWith(QLatin1String("C:38"))) {
        *scratch = {"C:38", Form::RegisterValue, "a register value in 2 hex digits"};
        return scratch;
    }
    return nullptr;
}

bool FitsForm(Form form, const QString &data)
{
    switch (form) {
    case Form::Any:
        return true;
    case Form::FourCharacters:
        return data.size() == 4 && Printable(data);
    case Form::EightDigits:
        return data.size() == 8 && AllDigits(data);
    case Form::Clock:
        return IsClock(data);
    case Form::FortyCharacters:
        // A unit with a short taxi number or no user text may send fewer;
        // more than the two fields is another command's answer.
        return data.size() <= 40;
    case Form::DirectoryPage:
        return data.isEmpty() || (data.size() >= 2 && IsDigit(data.at(0)) && IsDigit(data.at(1)));
    case Form::PictureSize:
        return data.isEmpty() || AllHex(data, 0, 6);
    case Form::FourHex:
        return data.size() == 4 && AllHex(data, 0, 4);
    case Form::HexChecksums:
        return data.size() >= 8 && AllHex(data, 0, static_cast<int>(data.size()));
    case Form::CardValues:
        return data.size() >= 12 && AllHex(data, 0, 8);
    case Form::Hex:
        return !data.isEmpty() && AllHex(data, 0, static_cast<int>(data.size()));
    case Form::SixteenHex:
        return data.size() == 16 && AllHex(data, 0, 16);
    case Form::RegisterValue:
        return AllHex(data, static_cast<int>(data.size()) - 2, 2);
    }
    return false;
}

}

bool ReplyForm::Fits(const QString &command, const QString &data)
{
    Rule scratch{};
    const Rule *rule = RuleFor(command, &scratch);
    return !rule || FitsForm(rule->form, data);
}

QString ReplyForm::Expected(const QString &command)
{
    Rule scratch{};
    const Rule *rule = RuleFor(command, &scratch);
    return rule ? QString::fromLatin1(rule->words) : QString();
}
