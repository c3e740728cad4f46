#include "app/MainWindow.h"
#include "app/StatusLine.h"
#include "app/UnitPicker.h"
#include "device/UnitSession.h"
#include "device/sim/SimBackend.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "pictures/ui/UnitTab.h"
#include "resources/StringTable.h"
#include "tests/app/ShellFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QStyleOption>

namespace {

QStringList Jpegs(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

// Every text the window shows in its boxes and labels.
QStringList ShownTexts(QWidget *window)
{
    QStringList texts;
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        texts << box->text();
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

}

// Several units on the workstation: the window works with the one the
// operator picks beside the USB status box.
class TestAppUnits : public QObject
{
    Q_OBJECT

    static void Click(MainWindow &w, const char *name)
    {
        auto *button = w.findChild<QAbstractButton *>(QString::fromLatin1(name));
        QVERIFY2(button && button->isVisible() && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Reads the list of the unit worked with, saves all its pictures and
    // checks them against what the unit holds.
    static void DownloadAll(ShellFixture &f, SimBus &bus, const QString &serial)
    {
        MainWindow &w = *f.w;
        QTRY_VERIFY_WITH_TIMEOUT(w.unitTab->ListReady() && !w.session().Busy()
                                     && w.unitTab->ListView1->topLevelItemCount() == 3, 10000);
        Click(w, "CmdFileSelAll");
        Click(w, "CmdCopy");
        const QString folder = f.folder() + QStringLiteral("/SNo") + serial;
        QTRY_COMPARE_WITH_TIMEOUT(Jpegs(folder).size(), 3, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.session().Busy(), 10000);
        const SimPictures &store = *bus.unit().Module<SimPictures>();
        const QStringList files = Jpegs(folder);
        for (int i = 0; i < 3; ++i) {
            QFile file(folder + QLatin1Char('/') + files.at(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), store.Bytes(store.pictures.at(static_cast<size_t>(i))));
        }
    }

    // A ZK4500s and a QV3 attached; the first is worked with, its picture
    // list read, and the picker names it.
    static void StartWithTwoUnits(ShellFixture &f)
    {
        QVERIFY(f.Start());
        QTRY_VERIFY_WITH_TIMEOUT(f.w->unitTab->ListReady() && !f.w->session().Busy(), 10000);
        QTRY_COMPARE(f.w->CboUnit->itemText(0), QString("ZK4500s 35012345 (port 1-1)"));
    }

private Q_SLOTS:
    void pickDownloadPickDownload_data()
    {
        QTest::addColumn<QString>("latency");
        QTest::newRow("at once") << "0";
        QTest::newRow("slow replies") << "25";
    }
    void pickDownloadPickDownload()
    {
        QFETCH(QString, latency);
        ShellFixture f(SimModel::ZK4500s,
                       {"--simulate", "zk4500s,zk4500s", "--sim-pictures", "3", "--sim-latency", latency});
        QVERIFY(f.Start());
        auto &sim = *static_cast<SimBackend *>(f.backend.get());
        MainWindow &w = *f.w;
        QVERIFY(w.CboUnit->isVisible());
        QCOMPARE(w.CboUnit->count(), 2);
        QCOMPARE(w.CboUnit->currentData().toString(), QString("1-1"));

        DownloadAll(f, sim.busNumber(0), "35012345");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(ShownTexts(&w).join('\n').contains("35012345"));
        QTRY_VERIFY(w.CboUnit->currentText().contains("35012345"));
        const size_t heardByFirst = sim.busNumber(0).unit().Received().size();

        w.CboUnit->setCurrentIndex(1);
        Q_EMIT w.CboUnit->activated(1);
        // At once, nothing of the first unit is shown any more.
        QCOMPARE(w.session().facts().place, QString("1-2"));
        // The line says which unit is worked with now, as the picker names it.
        QVERIFY2(w.statusLine->Message().startsWith(Txt(615).arg(QString()).chopped(1))
                     && w.statusLine->Message().contains("(port 1-2)"),
                 qPrintable(w.statusLine->Message()));
        QVERIFY2(!ShownTexts(&w).join('\n').contains("35012345"), qPrintable(ShownTexts(&w).join('|')));
        QVERIFY(w.unitTab->display().ShowsDefault());

        DownloadAll(f, sim.busNumber(1), "35012346");
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!ShownTexts(&w).join('\n').contains("35012345"), qPrintable(ShownTexts(&w).join('|')));
        QCOMPARE(w.findChild<QLabel *>("TxtCopySerial")->text(), QString("35012346"));
        // The first unit heard nothing more, and its pictures are untouched.
        QCOMPARE(sim.busNumber(0).unit().Received().size(), heardByFirst);
        QCOMPARE(Jpegs(f.folder() + "/SNo35012345").size(), 3);
        QCOMPARE(w.CboUnit->currentData().toString(), QString("1-2"));
    }

    // A unit picked while the current one is busy is taken once the work
    // with the current one has ended; that work is not cut short.
    void pickWhileBusy()
    {
        ShellFixture f(SimModel::ZK4500s, {"--simulate", "zk4500s,zk4500s", "--sim-pictures", "3", "--sim-latency", "25"});
        QVERIFY(f.Start());
        MainWindow &w = *f.w;
        QTRY_VERIFY_WITH_TIMEOUT(w.unitTab->ListReady() && !w.session().Busy()
                                     && w.unitTab->ListView1->topLevelItemCount() == 3, 10000);
        bool pickedWhileBusy = false;
        QTimer::singleShot(60, &w, [&] {
            pickedWhileBusy = w.session().Busy();
            w.CboUnit->setCurrentIndex(1);
            Q_EMIT w.CboUnit->activated(1);
        });
        Click(w, "CmdFileSelAll");
        Click(w, "CmdCopy");
        QTRY_COMPARE_WITH_TIMEOUT(w.session().facts().place, QString("1-2"), 10000);
        QVERIFY(pickedWhileBusy);
        QCOMPARE(Jpegs(f.folder() + "/SNo35012345").size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(w.unitTab->ListView1->topLevelItemCount() == 3 && !w.session().Busy(), 10000);
        QVERIFY(!ShownTexts(&w).join('\n').contains("35012345"));
    }

    void otherUnitComingAndGoing()
    {
        ShellFixture f(SimModel::ZK4500s, {"--simulate", "zk4500s,qv3", "--sim-pictures", "3"});
        QVERIFY(f.Start());
        auto &sim = *static_cast<SimBackend *>(f.backend.get());
        MainWindow &w = *f.w;
        QTRY_VERIFY_WITH_TIMEOUT(w.unitTab->ListReady() && !w.session().Busy(), 10000);
        QCOMPARE(w.unitTab->ListView1->topLevelItemCount(), 3);
        const QString usb = w.TxtUSB->text();

        sim.busNumber(1).Unplug();
        // Only one unit left: nothing to choose.
        QTRY_VERIFY(!w.CboUnit->isVisible());
        sim.busNumber(1).PlugIn();
        QTRY_VERIFY(w.CboUnit->isVisible());
        QCOMPARE(w.CboUnit->count(), 2);
        QTest::qWait(50);
        QCOMPARE(w.TxtUSB->text(), usb);
        QCOMPARE(w.unitTab->ListView1->topLevelItemCount(), 3);
        QCOMPARE(w.session().facts().place, QString("1-1"));
        QCOMPARE(w.session().Command("C:22").text, QString("35012345"));
    }

    // Each entry names the model, the serial number and the port; when the
    // unit worked with leaves, the others can still be picked.
    void pickerNamesUnitsAndOutlivesTheCurrent()
    {
        ShellFixture f(SimModel::ZK4500s, {"--simulate", "zk4500s,qv3", "--sim-pictures", "3"});
        StartWithTwoUnits(f);
        if (QTest::currentTestFailed())
            return;
        auto &sim = *static_cast<SimBackend *>(f.backend.get());
        MainWindow &w = *f.w;
        QVERIFY2(w.CboUnit->itemText(1).startsWith("QV3") && w.CboUnit->itemText(1).endsWith("(port 1-2)"),
                 qPrintable(w.CboUnit->itemText(1)));
        auto *label = w.findChild<QLabel *>("LblUnit");
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->buddy(), static_cast<QWidget *>(w.CboUnit));
        // The whole entry fits, and nothing covers the tabs or the USB box.
        // Measured where the style draws the text: inside the frame, left
        // of the arrow.
        QStyleOptionComboBox option;
        option.initFrom(w.CboUnit);
        const QRect field = w.CboUnit->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, w.CboUnit);
        for (int i = 0; i < w.CboUnit->count(); ++i)
            QVERIFY2(field.width() >= w.CboUnit->fontMetrics().horizontalAdvance(w.CboUnit->itemText(i)),
                     qPrintable(w.CboUnit->itemText(i)));
        QVERIFY(!w.CboUnit->geometry().intersects(w.TxtUSB->geometry()));
        const QTabBar *bar = w.TabStrip1->tabBar();
        const QRect lastTab(bar->mapTo(&w, bar->tabRect(bar->count() - 1).topLeft()), bar->tabRect(bar->count() - 1).size());
        QVERIFY(!label->geometry().intersects(lastTab));

        sim.busNumber(0).Unplug();
        QTRY_VERIFY(!w.session().connected());
        QVERIFY(w.CboUnit->isVisible());
        QCOMPARE(w.CboUnit->count(), 1);
        Q_EMIT w.CboUnit->activated(0);
        QTRY_VERIFY_WITH_TIMEOUT(w.session().connected() && w.session().facts().place == QString("1-2"), 10000);
        QTRY_VERIFY(!w.CboUnit->isVisible());
    }

    // A unit switched away from is still named by the number it told; a
    // unit unplugged from its port takes its number with it.
    void switchedAwayUnitKeepsItsNumber()
    {
        ShellFixture f(SimModel::ZK4500s, {"--simulate", "zk4500s,qv3", "--sim-pictures", "3"});
        StartWithTwoUnits(f);
        if (QTest::currentTestFailed())
            return;
        auto &sim = *static_cast<SimBackend *>(f.backend.get());
        MainWindow &w = *f.w;
        Q_EMIT w.CboUnit->activated(1);
        QTRY_VERIFY_WITH_TIMEOUT(w.session().connected() && w.session().facts().place == QString("1-2")
                                     && w.session().facts().serial && !w.session().Busy(), 10000);
        QCOMPARE(w.CboUnit->itemText(0), QString("ZK4500s 35012345 (port 1-1)"));
        sim.busNumber(0).Unplug();
        QTRY_COMPARE(w.CboUnit->count(), 1);
        sim.busNumber(0).PlugIn();
        QTRY_COMPARE(w.CboUnit->count(), 2);
        QCOMPARE(w.CboUnit->itemText(w.CboUnit->findData(QString("1-1"))), QString("ZK4500s (port 1-1)"));
    }

    void oneUnitNoPicker()
    {
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        QVERIFY(!f.w->CboUnit->isVisible());
        QCOMPARE(f.w->CboUnit->count(), 1);
    }
};

QTEST_MAIN(TestAppUnits)
#include "tst_app_units.moc"
