// The settings kept between runs, section "Parameters" of the program's store.
#include "app/MainWindow.h"

#include "config/ui/ConfigTab.h"
#include "device/DebugLog.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QPushButton>

#include <cmath>

namespace {

// Numbers are kept as the plain decimal text of a single-precision value.
QString NumberText(double value)
{
    return QString::number(static_cast<float>(value));
}

// Further out than any arrangement of screens reaches (16000 pixels): a
// place or size the window can never have had.
constexpr double MaxTwips = 240000;

// What the store says about a value it holds but the window cannot use.
QString Unusable(const char *key, const QString &text, const QString &fallback)
{
    return QStringLiteral("The setting Parameters/%1 holds \"%2\", which is not usable here; %3 is used instead.\r\n")
        .arg(QLatin1String(key), text.left(40), fallback);
}

// A stored place or size that is not a number within [low, high] reads as
// the default, and the debug window says so; the load asks nothing.
double ReadNumber(QSettings &s, const char *key, double fallback, double low, double high, DebugLog &debug)
{
    if (!s.contains(QLatin1String(key)))
        return fallback;
    const QString text = s.value(QLatin1String(key)).toString();
    bool ok = false;
    const float v = text.toFloat(&ok);
    if (ok && std::isfinite(v) && v >= low && v <= high)
        return v;
    debug.append(Unusable(key, text, NumberText(fallback)));
    return fallback;
}

// A value that is not a 16-bit number reads as the default.
qint16 ReadWord(QSettings &s, const char *key, qint16 fallback, DebugLog &debug)
{
    if (!s.contains(QLatin1String(key)))
        return fallback;
    const QString text = s.value(QLatin1String(key)).toString();
    bool ok = false;
    const short v = text.toShort(&ok);
    if (ok)
        return v;
    debug.append(Unusable(key, text, QString::number(fallback)));
    return fallback;
}

}

void MainWindow::LoadSettings()
{
    auto store = OpenSettings();
    store->beginGroup(QStringLiteral("Parameters"));
    NumUserArr = ReadWord(*store, "NumUserArr", 0, debug());
    DefaultUserArr = ReadWord(*store, "DefaultUserArr", 1, debug());
    unitTab->AnimateDownload = true;
    unitTab->CmdAnimate->setText(Txt(212));
    CurCfgFile = store->value(QStringLiteral("UnitCurCfgFile")).toString();
    if (!CurCfgFile.isEmpty())
        configTab->SelectConfigFile(CurCfgFile);
    // A window too small goes back to its design size in the resize layout;
    // one of no size, or of an absurd size or place, is not restored at all.
    const double top = ReadNumber(*store, "WindowTop", 0, -MaxTwips, MaxTwips, debug());
    const double left = ReadNumber(*store, "WindowLeft", 0, -MaxTwips, MaxTwips, debug());
    const double width = ReadNumber(*store, "WindowWidth", TwipsLayout::MinWidth, 1, MaxTwips, debug());
    const double height = ReadNumber(*store, "WindowHeight", TwipsLayout::MinHeight, 1, MaxTwips, debug());
    move(Twips::ToPixels(left), Twips::ToPixels(top));
    ResizeTwips(width, OuterTwips().height);
    ResizeTwips(OuterTwips().width, height);
}

void MainWindow::SaveSettings()
{
    auto store = OpenSettings();
    store->beginGroup(QStringLiteral("Parameters"));
    CurCfgFile = configTab->SelectedConfigFile();
    store->setValue(QStringLiteral("UnitCurCfgFile"), CurCfgFile);
    const TwipsLayout::Size size = OuterTwips();
    store->setValue(QStringLiteral("WindowTop"), NumberText(Twips::FromPixels(y())));
    store->setValue(QStringLiteral("WindowLeft"), NumberText(Twips::FromPixels(x())));
    store->setValue(QStringLiteral("WindowWidth"), NumberText(size.width));
    store->setValue(QStringLiteral("WindowHeight"), NumberText(size.height));
    store->setValue(QStringLiteral("NumUserArr"), QString::number(NumUserArr));
    store->setValue(QStringLiteral("DefaultUserArr"), QString::number(DefaultUserArr));
    store->setValue(QStringLiteral("AnimatePicDownload"),
                    unitTab->AnimateDownload ? QStringLiteral("True") : QStringLiteral("False"));
    store->sync();
}
