// Every window of the program as an operator sees it, at the scale this
// process runs at (QT_SCALE_FACTOR): each text fits whole, no control lies
// on another.
#include "app/LanguageDialog.h"
#include "app/MainWindow.h"
#include "app/Outputwindow.h"
#include "app/PrinterDisplay.h"
#include "pictures/Manifest.h"
#include "pictures/TriggerType.h"
#include "pictures/ui/CopySelectDialog.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "resources/StringTable.h"
#include "tests/app/ShellFixture.h"
#include "tests/layout/LayoutCheck.h"
#include "tests/layout/TextFit.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// These are the overlaps and overflows LayoutCheck::Problems is told are intended, each given as
// two object names and a reason. Every Problems call in this file passes this same list.
const QList<LayoutCheck::Meant> Meant = {
    {"TabStrip1", "Frame1_*", "the tab frames lie on the tab strip's page"},
    {"TabStrip1", "TxtUSB", "the status box sits in the tab row, right of the last tab"},
    {"TabStrip1", "CmdOFF", "the switch-off button sits in the tab row, right of the last tab"},
    {"TabStrip1", "MainWindow", "the tab strip is as wide as the pictures make it and may pass the window's edge"},
    {"Frame1_*", "MainWindow", "the Unit and Disk frames follow the pictures' width and may pass the window's edge"},
};

// Carried through the data table as an int and compared with int(Mode::Test) in windows().
enum class Mode { Normal, Test };

void ClickTab(MainWindow &w, int n)
{
    // Clicks the real tab bar, so n counts from 1 and tab n is bar index n - 1. processEvents lets
    // the switch and the page's layout finish before anything is measured.
    QTabBar *bar = w.TabStrip1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(n - 1).center());
    QCoreApplication::processEvents();
}

// Shows a picture from the unit, so that its data labels carry text.
void ShowFirstPicture(MainWindow &w)
{
    QTreeWidget *list = w.unitTab->ListView1;
    // With no pictures in the list, nothing is clicked and the data labels stay as they are.
    if (list->topLevelItemCount() == 0)
        return;
    // Clicking the centre of row 0 in the viewport selects it through mouse input, as an operator
    // would, instead of setting the current item directly.
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCoreApplication::processEvents();
}

void ChooseFirstFile(DiskTab &disk)
{
    // An empty file list leaves the browse texts unset. Otherwise row 0 is made current and
    // FileClick shows it.
    if (disk.File1->count() == 0)
        return;
    disk.File1->setCurrentRow(0);
    disk.FileClick();
}

// Each problem on a line of its own: the test's message would cut them.
bool Report(const QStringList &problems)
{
    for (const QString &p : problems)
        qWarning("%s", qPrintable(p));
    return problems.isEmpty();
}

// Puts the place and a colon before each problem, for example "tab 3: ...", because the main
// window is checked once per tab.
QStringList Prefixed(const QString &where, const QStringList &problems)
{
    QStringList out;
    for (const QString &p : problems)
        out << where + QStringLiteral(": ") + p;
    return out;
}

}

class TestLayoutFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windows_data();
    void windows();
    void grownWindow();
    void runTimeTexts();
    void languageDialog();
};

void TestLayoutFit::initTestCase()
{
    // Logs the scale and the application font, so a failure's output shows what it ran at. The
    // scale prints empty when QT_SCALE_FACTOR is unset.
    qInfo("scale %s, application font %s", qgetenv("QT_SCALE_FACTOR").constData(),
          qPrintable(QApplication::font().toString()));
}

void TestLayoutFit::windows_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<int>("mode");
    // Four units, each in two modes with a unit plugged in, plus one ZK4500s row with none: nine
    // rows in all.
    const struct { const char *name; SimModel model; } models[] = {
        {"zk4500s", SimModel::ZK4500s}, {"qv3", SimModel::QV3},
        {"zk4500s-boot", SimModel::ZK4500sBoot}, {"qv3-boot", SimModel::QV3Boot}};
    for (const auto &m : models) {
        QTest::addRow("%s normal", m.name) << int(m.model) << true << int(Mode::Normal);
        QTest::addRow("%s test mode", m.name) << int(m.model) << true << int(Mode::Test);
    }
    QTest::addRow("no unit") << int(SimModel::ZK4500s) << false << int(Mode::Normal);
}

void TestLayoutFit::windows()
{
    QFETCH(int, model);
    QFETCH(bool, plugged);
    QFETCH(int, mode);
    ShellFixture f(static_cast<SimModel>(model));
    // Unplugged is called before Start, so the window first appears with no unit.
    if (!plugged)
        f.Unplugged();
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.SetTestMode(mode == int(Mode::Test));

    QStringList problems;
    // Tab 1 is shown and its first picture chosen before the loop, so the unit tab is measured
    // with its data labels filled.
    ClickTab(w, 1);
    ShowFirstPicture(w);
    for (int tab = 1; tab <= 7; ++tab) {
        ClickTab(w, tab);
        // On tab 2 the first file is chosen first, so the file's labels carry text when they are
        // measured.
        if (tab == 2)
            ChooseFirstFile(*w.diskTab);
        problems << Prefixed(QStringLiteral("tab %1").arg(tab), LayoutCheck::Problems(&w, Meant));
    }

    // Each extra window is opened, verified visible, checked on its own and then closed again, by
    // the same toggle or by hide, before the next one.
    w.ToggleDebugWindow();
    QVERIFY(w.outputWindow()->isVisible());
    problems << LayoutCheck::Problems(w.outputWindow(), Meant);
    w.ToggleDebugWindow();

    w.TogglePrintWindow();
    QVERIFY(w.printerDisplay()->isVisible());
    problems << LayoutCheck::Problems(w.printerDisplay(), Meant);
    w.TogglePrintWindow();

    // CopySelect is called with tab 2 showing; the dialog must exist and be shown before it is
    // checked.
    ClickTab(w, 2);
    w.diskTab->CopySelect();
    QVERIFY(w.diskTab->copyDialog() && w.diskTab->copyDialog()->isVisible());
    problems << LayoutCheck::Problems(w.diskTab->copyDialog(), Meant);
    w.diskTab->copyDialog()->hide();

    // Only the count goes into the message; Report has already printed each problem.
    QVERIFY2(Report(problems), qPrintable(QStringLiteral("%1 problems").arg(problems.size())));
}

// A window made wider and taller gives the room to the pictures; the
// picture list grows taller and its columns keep sharing its whole width.
void TestLayoutFit::grownWindow()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    ClickTab(w, 1);
    ShowFirstPicture(w);
    QTreeWidget *list = w.unitTab->ListView1;
    QVERIFY(list->topLevelItemCount() > 0);
    // Sums the widths of the list's first four columns. The sum must equal the viewport width, so
    // the columns fill it with no gap and no scrolling.
    auto columns = [list] {
        return list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3);
    };
    // QTRY_COMPARE retries while events run, since the widths may settle only after queued events.
    QTRY_COMPARE(columns(), list->viewport()->width());
    const int imageBefore = w.unitTab->Image1->width();
    // Asks for 15000 by 9000 twips. The outer width is then awaited with a 100-twip tolerance, so
    // anything above 14900 passes.
    w.ResizeTwips(15000, 9000);
    QTRY_VERIFY(w.OuterTwips().width > 14900);
    // The picture must have taken some of the new width.
    QVERIFY(w.unitTab->Image1->width() > imageBefore);
    QTRY_COMPARE(columns(), list->viewport()->width());
    QStringList problems;
    // Only tabs 1 and 2 are checked again at the larger size.
    for (int tab : {1, 2}) {
        ClickTab(w, tab);
        problems << Prefixed(QStringLiteral("tab %1").arg(tab), LayoutCheck::Problems(&w, Meant));
    }
    QVERIFY2(Report(problems), qPrintable(QStringLiteral("%1 problems").arg(problems.size())));
}

// Texts that change while the program runs, each at the longest it can get
// in this language, must read whole as the fixed ones do.
void TestLayoutFit::runTimeTexts()
{
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    QString trigger;
    // Keeps the trigger text with the most characters over codes 0 to 10. When lengths are equal,
    // the first one stays.
    for (int code = 0; code <= 10; ++code)
        if (TriggerType(code).size() > trigger.size())
            trigger = TriggerType(code);
    QString state;
    // The same is done for the four manifest states, and HashCaption then puts the longest into
    // its caption.
    for (auto s : {Manifest::State::Verified, Manifest::State::Modified, Manifest::State::NotRecorded,
                   Manifest::State::Missing})
        if (Manifest::StateText(s).size() > state.size())
            state = Manifest::StateText(s);
    // A taxi number and a user text fill their 20 characters, in capitals
    // and digits as taxi plates and fleet names are written.
    const QString twenty = QStringLiteral("BX-TAXI 4711 NORD 23");
    // Each text is set on its widget while its tab is shown, and TextFit::Problem then measures
    // it. The same values serve the tab 1 fields and the tab 2 fields.
    const struct { int tab; const char *name; QString text; } texts[] = {
        {1, "ChkSkipExisting", UnitTab::SkipCaption(9999)},
        {1, "TxtCopyDate", QStringLiteral("2028/12/28")},
        {1, "TxtCopyTime", QStringLiteral("23:58:58")},
        {1, "TxtCopyName", QStringLiteral("00065535")},
        {1, "TxtCopyTrigType", trigger},
        {1, "TxtCopyTaxiNumber", twenty},
        {1, "TxtCopyTaxiString", twenty},
        {1, "TxtCopySerial", QStringLiteral("36012345")},
        {2, "LblHashState", DiskTab::HashCaption(state)},
        {2, "TxtBrDate", QStringLiteral("2028/12/28")},
        {2, "TxtBrTime", QStringLiteral("23:58:58")},
        {2, "TxtBrNumber", QStringLiteral("00065535")},
        {2, "txtBrTrigType", trigger},
        {2, "txtBRTaxiNumber", twenty},
        {2, "txtBRUserString", twenty},
        {2, "txtBRSerialNumber", QStringLiteral("36012345")},
    };
    QStringList problems;
    for (const auto &t : texts) {
        ClickTab(w, t.tab);
        QWidget *widget = w.findChild<QWidget *>(QString::fromLatin1(t.name));
        QVERIFY2(widget, t.name);
        // Only labels and buttons get the text; any other widget keeps its own and is measured as
        // it is.
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(t.text);
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(t.text);
        // Hidden widgets are not measured, so a field not shown on its tab fails with its name.
        QVERIFY2(widget->isVisible(), t.name);
        // Problem is empty when the text fits; otherwise its message is listed under the widget's
        // path.
        if (const QString p = TextFit::Problem(widget); !p.isEmpty())
            problems << QStringLiteral("%1: %2").arg(LayoutCheck::Path(widget), p);
    }
    // A run's count on the picture download bar.
    ClickTab(w, 1);
    QProgressBar *bar = w.unitTab->ProgPicDwnld;
    bar->setTextVisible(true);
    // Both of Txt(541)'s placeholders get 9999.
    bar->setFormat(Txt(541).arg(9999).arg(9999));
    QStyleOptionProgressBar opt;
    // The style option is filled from the bar (its rect, font and state) with text shown, so
    // SE_ProgressBarLabel gives the room the style leaves for the label.
    opt.initFrom(bar);
    opt.textVisible = true;
    const QRect textRect = bar->style()->subElementRect(QStyle::SE_ProgressBarLabel, &opt, bar);
    // text() is the format with its values filled in. The check fails if that text is wider than
    // the room, or if one line of the font is taller than the bar.
    const int need = bar->fontMetrics().horizontalAdvance(bar->text());
    if (need > textRect.width() || bar->fontMetrics().height() > bar->height())
        problems << QStringLiteral("ProgPicDwnld: \"%1\" needs %2 px, has %3").arg(bar->text()).arg(need).arg(textRect.width());
    QVERIFY2(Report(problems), qPrintable(QStringLiteral("%1 problems").arg(problems.size())));
}

void TestLayoutFit::languageDialog()
{
    // The dialog is built on its own, without the fixture, and checked only once it is exposed, so
    // its geometry is final.
    LanguageDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList problems = LayoutCheck::Problems(&dialog, Meant);
    QVERIFY2(Report(problems), qPrintable(QStringLiteral("%1 problems").arg(problems.size())));
}

QTEST_MAIN(TestLayoutFit)
#include "tst_layout_fit.moc"
