#include "config/ConfigFile.h"

#include "config/ConfigLayout.h"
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

// Where a keyword stands: the first time it opens a line, else the first
// time it occurs at all. A taxi number or user text may itself hold a
// keyword ("Taxi Number:User String:x"); the line of that name wins.
int Find(const QByteArray &text, const QByteArray &keyword)
{
    for (int at = int(text.indexOf(keyword)); at >= 0; at = int(text.indexOf(keyword, at + 1)))
        if (at == 0 || text.at(at - 1) == '\n')
            return at;
    return int(text.indexOf(keyword));
}

// The characters after a keyword. A missing keyword reads as if it stood
// at the start of the text.
QString After(const QByteArray &text, const QByteArray &keyword, int count)
{
    const int at = qMax(0, Find(text, keyword));
    return QString::fromLatin1(text.mid(at + keyword.size(), count));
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
    // Without its trigger string a file would load as all zeros.
    const int at = Find(text, kConfig);
    if (at < 0) {
        *why = QStringLiteral("it holds no \"Config:\" line");
        return false;
    }
    if (text.size() - at - kConfig.size() < ConfigLayout::BuiltLength) {
        *why = QStringLiteral("its \"Config:\" line is cut short");
        return false;
    }
    UnitConfig read;
    read.BaudRate = UnitConfig::TrimRight(After(text, kBaud, 1));
    read.TaxiNumber = UnitConfig::TrimRight(After(text, kTaxi, 20));
    read.UserString = UnitConfig::TrimRight(After(text, kUser, 20));
    read.Config = ConfigLayout::FromFileText(After(text, kConfig, ConfigLayout::BuiltLength), VersionText::FixedTail(softVer));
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
