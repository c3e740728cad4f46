#include "config/ConfigFile.h"

#include "config/ConfigLayout.h"
#include "config/UnitText.h"
#include "config/VersionText.h"
#include "device/CommitWhole.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

// The lines of the text, by keyword: each field is the first line that
// begins with its keyword. Lines may end CR LF or LF, in any order.
bool FindLines(const QByteArray &text, FileLine *config, FileLine *taxi, FileLine *user, FileLine *baud)
{
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const std::pair<const QByteArray *, FileLine *> fields[] = {
            {&kConfig, config}, {&kTaxi, taxi}, {&kUser, user}, {&kBaud, baud}};
        for (const auto &[keyword, field] : fields) {
            if (field->number == 0 && line.startsWith(*keyword)) {
                field->number = i + 1;
                field->value = QString::fromLatin1(line.mid(keyword->size()));
                break;
            }
        }
    }
    return config->number > 0;
}

QString OnLine(const FileLine &line, const QByteArray &keyword, const QString &what)
{
    return QStringLiteral("line %1 (\"%2\"): %3").arg(line.number).arg(QString::fromLatin1(keyword), what);
}

// A taxi number or user text: at most 20 characters the unit can store,
// blanks after them allowed (files carry 20 more).
bool TextField(const FileLine &line, const QByteArray &keyword, int width, QString *value, QString *why)
{
    if (line.number == 0) {
        *why = QStringLiteral("it holds no \"%1\" line").arg(QString::fromLatin1(keyword));
        return false;
    }
    const QString text = UnitConfig::TrimRight(line.value);
    const int bad = UnitText::FirstUnstorable(text);
    if (bad >= 0) {
        *why = OnLine(line, keyword, QStringLiteral("character %1 (code %2) cannot be stored by the unit")
                                         .arg(bad + 1).arg(text.at(bad).unicode()));
        return false;
    }
    if (text.size() > width) {
        *why = OnLine(line, keyword, QStringLiteral("more than %1 characters").arg(width));
        return false;
    }
    *value = text;
    return true;
}

}

QByteArray ConfigFile::Encode(const UnitConfig &cfg)
{
    const QByteArray crlf = QByteArrayLiteral("\r\n");
    const QByteArray blanks(20, ' ');
    return kConfig + UnitConfig::Fit(cfg.Config, UnitConfig::ConfigWidth).toLatin1() + crlf
        + kTaxi + UnitConfig::Fit(cfg.TaxiNumber, UnitConfig::TaxiNumberWidth).toLatin1() + blanks + crlf
        + kUser + UnitConfig::Fit(cfg.UserString, UnitConfig::UserStringWidth).toLatin1() + blanks + crlf
        + kBaud + UnitConfig::Fit(cfg.BaudRate, UnitConfig::BaudRateWidth).toLatin1() + crlf;
}

bool ConfigFile::Decode(const QByteArray &text, const QString &softVer, UnitConfig *cfg, QString *why)
{
    FileLine config, taxi, user, baud;
    // Without its trigger string a file would load as all zeros.
    if (!FindLines(text, &config, &taxi, &user, &baud)) {
        *why = QStringLiteral("it holds no \"Config:\" line");
        return false;
    }
    if (config.value.size() < UnitConfig::ConfigWidth) {
        *why = OnLine(config, kConfig, QStringLiteral("the value is cut short: %1 of its %2 characters")
                                           .arg(config.value.size()).arg(UnitConfig::ConfigWidth));
        return false;
    }
    const QString trigger = config.value.left(UnitConfig::ConfigWidth);
    const int bad = UnitText::FirstUnstorable(trigger);
    if (bad >= 0) {
        *why = OnLine(config, kConfig, QStringLiteral("character %1 (code %2) cannot be stored by the unit")
                                           .arg(bad + 1).arg(trigger.at(bad).unicode()));
        return false;
    }
    UnitConfig read;
    if (!TextField(taxi, kTaxi, UnitConfig::TaxiNumberWidth, &read.TaxiNumber, why)
        || !TextField(user, kUser, UnitConfig::UserStringWidth, &read.UserString, why))
        return false;
    if (baud.number == 0) {
        *why = QStringLiteral("it holds no \"%1\" line").arg(QString::fromLatin1(kBaud));
        return false;
    }
    // The baud code is one of the list's eight positions; a blank one
    // leaves the unit's rate as it is.
    read.BaudRate = UnitConfig::TrimRight(baud.value);
    if (!read.BaudRate.isEmpty()
        && (read.BaudRate.size() != 1 || read.BaudRate.at(0) < QLatin1Char('0') || read.BaudRate.at(0) > QLatin1Char('7'))) {
        *why = OnLine(baud, kBaud, QStringLiteral("\"%1\" is not a baud code from 0 to 7").arg(read.BaudRate));
        return false;
    }
    read.Config = ConfigLayout::FromFileText(trigger.left(ConfigLayout::BuiltLength), VersionText::FixedTail(softVer));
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
        *error = QStringLiteral("the file no longer exists");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.size() > MaxSize) {
        *error = QStringLiteral("the file is too big for a configuration file");
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (bytes->isEmpty()) {
        *error = QStringLiteral("the file is empty");
        return false;
    }
    return true;
}
