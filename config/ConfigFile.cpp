#include "config/ConfigFile.h"

#include "config/ConfigLayout.h"
#include "config/UnitText.h"
#include "config/VersionText.h"
#include "device/CommitWhole.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <utility>

namespace {

const QByteArray kConfig = QByteArrayLiteral("Config:");
const QByteArray kTaxi = QByteArrayLiteral("Taxi Number:");
const QByteArray kUser = QByteArrayLiteral("User String:");
const QByteArray kBaud = QByteArrayLiteral("BaudRate:");

// One field of the file: the line it stands on (from 1) and its value,
// the rest of that line without its line end.
struct FileLine
{
    int number = 0;
    QString value;
};

// The texts are written with this many blanks after their own width.
constexpr int kTextTail = 20;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Whether the bytes are laid out exactly as Encode writes a file: its four
// lines in order, each its keyword, its field's width and CR LF.
bool WrittenLayout(const QByteArray &bytes)
{
    const std::pair<const QByteArray *, int> lines[] = {
        {&kConfig, UnitConfig::ConfigWidth},
        {&kTaxi, UnitConfig::TaxiNumberWidth + kTextTail},
        {&kUser, UnitConfig::UserStringWidth + kTextTail},
        {&kBaud, UnitConfig::BaudRateWidth}};
    qsizetype at = 0;
    for (const auto &[keyword, width] : lines) {
        const qsizetype end = at + keyword->size() + width;
        if (bytes.mid(at, keyword->size()) != *keyword || bytes.mid(end, kLineEnd.size()) != kLineEnd)
            return false;
        at = end + kLineEnd.size();
    }
    return at == bytes.size();
}

// The file's characters. Files this program writes hold the unit's own
// single-byte characters; a file saved by an editor as UTF-8 (with or
// without a byte-order mark) is read as UTF-8, so "ü" stays "ü" rather
// than becoming two characters the operator never typed. A file in the
// exact layout this program writes is read byte by byte even where its
// bytes would also be UTF-8: a taxi number "Ã©" written as C3 A9 must come
// back as "Ã©", not as "é".
QString FileText(const QByteArray &bytes)
{
    if (WrittenLayout(bytes))
        return QString::fromLatin1(bytes);
    QByteArray text = bytes;
    const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");
    const bool marked = text.startsWith(bom);
    if (marked)
        text.remove(0, bom.size());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(text);
    if (!utf8.hasError())
        return decoded;
    return QString::fromLatin1(text);
}

// The lines of the text, by keyword: each field is the first line that
// begins with its keyword. Lines may end CR LF, LF or CR alone, in any order.
// A line that begins with no keyword is kept in *stray (the first one):
// a line break inside a text (a CR that now ends a line) would otherwise
// drop what follows it without a word.
bool FindLines(const QString &text, FileLine *config, FileLine *taxi, FileLine *user, FileLine *baud, FileLine *stray)
{
    QString joined = text;
    joined.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = joined.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const std::pair<const QByteArray *, FileLine *> fields[] = {
            {&kConfig, config}, {&kTaxi, taxi}, {&kUser, user}, {&kBaud, baud}};
        bool known = false;
        for (const auto &[keyword, field] : fields) {
            if (!line.startsWith(QLatin1String(*keyword)))
                continue;
            known = true;
            if (field->number == 0) {
                field->number = i + 1;
                field->value = line.mid(keyword->size());
            }
            break;
        }
        if (!known && stray->number == 0 && !UnitConfig::TrimRight(line).isEmpty()) {
            stray->number = i + 1;
            stray->value = line;
        }
    }
    return config->number > 0;
}

QString OnLine(const FileLine &line, const QByteArray &keyword, const QString &what)
{
    return Txt(650).arg(line.number).arg(QString::fromLatin1(keyword), what);
}

QString Unstorable(const QString &text, int at)
{
    QString shown, code;
    UnitText::Describe(text, at, &shown, &code);
    return Txt(653).arg(shown, code);
}

// A taxi number or user text: at most 20 characters the unit can store,
// blanks after them allowed (files carry 20 more).
bool TextField(const FileLine &line, const QByteArray &keyword, int width, QString *value, QString *why)
{
    if (line.number == 0) {
        *why = Txt(655).arg(QString::fromLatin1(keyword));
        return false;
    }
    const QString text = UnitConfig::TrimRight(line.value);
    const int bad = UnitText::FirstUnstorable(text);
    if (bad >= 0) {
        *why = OnLine(line, keyword, Unstorable(text, bad));
        return false;
    }
    if (text.size() > width) {
        *why = OnLine(line, keyword, Txt(654).arg(width));
        return false;
    }
    *value = text;
    return true;
}

}

QByteArray ConfigFile::Encode(const UnitConfig &cfg)
{
    const QByteArray blanks(kTextTail, ' ');
    return kConfig + UnitConfig::Fit(cfg.Config, UnitConfig::ConfigWidth).toLatin1() + kLineEnd
        + kTaxi + UnitConfig::Fit(cfg.TaxiNumber, UnitConfig::TaxiNumberWidth).toLatin1() + blanks + kLineEnd
        + kUser + UnitConfig::Fit(cfg.UserString, UnitConfig::UserStringWidth).toLatin1() + blanks + kLineEnd
        + kBaud + UnitConfig::Fit(cfg.BaudRate, UnitConfig::BaudRateWidth).toLatin1() + kLineEnd;
}

bool ConfigFile::Decode(const QByteArray &bytes, const QString &softVer, UnitConfig *cfg, QString *why)
{
    FileLine config, taxi, user, baud, stray;
    // Without its trigger string a file would load as all zeros.
    if (!FindLines(FileText(bytes), &config, &taxi, &user, &baud, &stray)) {
        *why = Txt(655).arg(QString::fromLatin1(kConfig));
        return false;
    }
    if (stray.number > 0) {
        *why = Txt(698).arg(stray.number).arg(ReplyText::Printable(stray.value));
        return false;
    }
    // Item by item: a digit missing or a letter in place of one would
    // shift or zero the triggers the unit is given.
    const int bad = UnitText::FirstUnstorable(config.value);
    if (bad >= 0) {
        *why = OnLine(config, kConfig, Unstorable(config.value, bad));
        return false;
    }
    const QString problem = ConfigLayout::LayoutProblem(config.value);
    if (!problem.isEmpty()) {
        *why = OnLine(config, kConfig, problem);
        return false;
    }
    const QString trigger = config.value.left(ConfigLayout::BuiltLength);
    UnitConfig read;
    if (!TextField(taxi, kTaxi, UnitConfig::TaxiNumberWidth, &read.TaxiNumber, why)
        || !TextField(user, kUser, UnitConfig::UserStringWidth, &read.UserString, why))
        return false;
    if (baud.number == 0) {
        *why = Txt(655).arg(QString::fromLatin1(kBaud));
        return false;
    }
    // The baud code is one of the list's eight positions; a blank one
    // leaves the unit's rate as it is.
    read.BaudRate = UnitConfig::TrimRight(baud.value);
    if (!read.BaudRate.isEmpty()
        && (read.BaudRate.size() != 1 || read.BaudRate.at(0) < QLatin1Char('0') || read.BaudRate.at(0) > QLatin1Char('7'))) {
        *why = OnLine(baud, kBaud, Txt(656).arg(read.BaudRate));
        return false;
    }
    read.Config = ConfigLayout::FromFileText(trigger, VersionText::FixedTail(softVer));
    read.FitAll();
    *cfg = read;
    return true;
}

bool ConfigFile::Save(const QString &path, const UnitConfig &cfg, QString *error)
{
    return SaveBytes(path, Encode(cfg), error);
}

bool ConfigFile::SaveBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!CommitWhole(file)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool ConfigFile::Load(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        *error = Txt(1004);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > MaxSize) {
        *error = Txt(1005);
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (bytes->isEmpty()) {
        *error = Txt(1006);
        return false;
    }
    return true;
}
