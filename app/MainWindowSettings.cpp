// The settings kept between runs, section "Parameters" of the program's store.
#include "app/MainWindow.h"

#include "config/ui/ConfigTab.h"
#include "pictures/ui/UnitTab.h"
#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QPushButton>

namespace {

// Numbers are kept as the plain decimal text of a single-precision value.
QString NumberText(double value)
{
    return QString::number(static_cast<float>(value));
}

double ReadNumber(QSettings &s, const char *key, double fallback)
{
    bool ok = false;
    const float v = s.value(QLatin1String(key)).toString().toFloat(&ok);
    return ok ? v : fallback;
}

// A value that is not a 16-bit number reads as the default.
qint16 ReadWord(QSettings &s, const char *key, qint16 fallback)
{
    bool ok = false;
    const short v = s.value(QLatin1String(key)).toString().toShort(&ok);
    return ok ? v : fallback;
}

}

void MainWindow::LoadSettings()
{
    auto store = OpenSettings();
    store->beginGroup(QStringLiteral("Parameters"));
    NumUserArr = ReadWord(*store, "NumUserArr", 0);
    DefaultUserArr = ReadWord(*store, "DefaultUserArr", 1);
    unitTab->AnimateDownload = true;
    unitTab->CmdAnimate->setText(Txt(212));
    CurCfgFile = store->value(QStringLiteral("UnitCurCfgFile")).toString();
    if (!CurCfgFile.isEmpty())
        configTab->SelectConfigFile(CurCfgFile);
    const double top = ReadNumber(*store, "WindowTop", 0);
    const double left = ReadNumber(*store, "WindowLeft", 0);
    const double width = ReadNumber(*store, "WindowWidth", TwipsLayout::MinWidth);
    const double height = ReadNumber(*store, "WindowHeight", TwipsLayout::MinHeight);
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
