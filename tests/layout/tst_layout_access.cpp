// Screen readers and desktop automation find every control an operator
// uses by the name the operator sees: a button by its caption, a box by its
// label.
#include "app/MainWindow.h"
#include "app/Outputwindow.h"
#include "pictures/ui/CopySelectDialog.h"
#include "pictures/ui/DiskTab.h"
#include "tests/app/ShellFixture.h"
#include "tests/layout/LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <cmath>

namespace {

// Controls that show or take a value. The inner parts of composite
// controls (a list's header, a drop-down's own box) are named by theirs.
bool ShowsOrTakesValue(const QWidget *w)
{
    // A widget whose parent is a drop-down or an item view, or whose grandparent is an item view,
    // is an inner part and is skipped. When there is no grandparent, qobject_cast of null gives
    // null, so that case is handled too.
    const QWidget *parent = w->parentWidget();
    if (parent && (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractItemView *>(parent)
                   || qobject_cast<const QAbstractItemView *>(parent->parentWidget())))
        return false;
    // QHeaderView derives from QAbstractItemView, so it must be turned away here before the list
    // below would accept it. Tab bars are likewise not required to carry a name.
    if (qobject_cast<const QHeaderView *>(w) || qobject_cast<const QTabBar *>(w))
        return false;
    // Only these kinds are checked. Frames, group boxes, tab widgets and other containers never
    // appear in the result.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w)
        || qobject_cast<const QSlider *>(w) || qobject_cast<const QProgressBar *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w);
}

// Returns empty when Qt gives the widget no accessible interface. The trimming makes a name made
// only of spaces count as empty in Unnamed.
QString AccessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return QString();
    // On Linux a drop-down list's name is its value; readers name it by the
    // label it is labelled by.
    if (qobject_cast<QComboBox *>(w)) {
        // Each relation pairs the related interface with its kind, and the first labelling
        // interface's name is used. With no label, the widget's accessibleName property stands in,
        // and it may itself be empty.
        const auto labels = iface->relations(QAccessible::Label);
        return labels.isEmpty() ? w->accessibleName() : labels.first().first->text(QAccessible::Name).trimmed();
    }
    return iface->text(QAccessible::Name).trimmed();
}

QStringList Unnamed(QWidget *window)
{
    QStringList out;
    // findChildren walks all descendants, not only direct children, so controls inside nested
    // frames and tab pages are included.
    QList<QWidget *> all = window->findChildren<QWidget *>();
    // Hidden widgets are skipped, so each call checks only the tab on show. Widgets whose window()
    // is another top-level window, such as a dialog owned by this one, are left to a call of their
    // own.
    for (QWidget *w : all)
        if (w->isVisible() && !w->isWindow() && w->window() == window && ShowsOrTakesValue(w)
            && AccessibleName(w).isEmpty())
            out << LayoutCheck::Path(w);
    return out;
}

// Contrast of two colours as the web's accessibility guidelines reckon it.
double Luminance(const QColor &c)
{
    // Converts a 0..1 channel to linear light. Values up to 0.03928 are divided by 12.92, and the
    // rest go through the 2.4 power; 1.0 gives 1 and 0 gives 0.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // Green weighs most. White gives 0.2126 + 0.7152 + 0.0722 = 1.
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The ratio does not depend on argument order and runs from 1 (the same colour) to 21. Black
    // on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool Report(const QStringList &problems)
{
    // Each path gets its own warning line; the result is true only for an empty list.
    for (const QString &p : problems)
        qWarning("no accessible name: %s", qPrintable(p));
    return problems.isEmpty();
}

}

class TestLayoutAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tabs_data();
    void tabs();
    void namesAreTheCaptions();
    void valuesReadable_data();
    void valuesReadable();
};

void TestLayoutAccess::tabs_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("testMode");
    // Normal mode is checked on the ZK4500s only, while both models are checked in test mode.
    QTest::newRow("zk4500s") << int(SimModel::ZK4500s) << false;
    QTest::newRow("zk4500s test mode") << int(SimModel::ZK4500s) << true;
    QTest::newRow("qv3 test mode") << int(SimModel::QV3) << true;
}

// Each of the seven tabs is shown in turn, because Unnamed sees only visible widgets. The copy
// dialog and the debug output window are separate windows, so each is checked with itself as the
// window.
void TestLayoutAccess::tabs()
{
    QFETCH(int, model);
    QFETCH(bool, testMode);
    ShellFixture f(static_cast<SimModel>(model));
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.SetTestMode(testMode);
    QStringList problems;
    for (int tab = 1; tab <= 7; ++tab) {
        w.TabClick(tab);
        problems << Unnamed(&w);
    }
    // CopySelect is called with tab 2 showing, and copyDialog() then gives the dialog it opened.
    w.TabClick(2);
    w.diskTab->CopySelect();
    problems << Unnamed(w.diskTab->copyDialog());
    w.ToggleDebugWindow();
    problems << Unnamed(w.outputWindow());
    // Controls outside the tab pages are visible on all seven tabs and would otherwise be reported
    // seven times.
    problems.removeDuplicates();
    // The failure message carries only the count; the paths are in the warnings Report printed.
    QVERIFY2(Report(problems), qPrintable(QStringLiteral("%1 controls without a name").arg(problems.size())));
}

// The names are what the operator reads beside or on the control.
void TestLayoutAccess::namesAreTheCaptions()
{
    // findChild searches the whole window, hidden tabs included, so no tab is clicked. Test mode
    // is set before the lookups.
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    MainWindow &w = *f.w;
    w.SetTestMode(true);
    // Each object must exist, and its trimmed accessible name must equal the caption exactly. For
    // the drop-down CmboBaud, that name is the text of the label that labels it.
    const struct { const char *object; const char *name; } cases[] = {
        {"TxtSerNO", "Serial No."},
        {"TxtTimeDate", "Time and Date"},
        {"CmdCopy", "Copy Sel."},
        {"TxtFileNumFiles", "Number of Files"},
        {"CmboBaud", "Baud Rate"},
        {"FileLstConfig", "Configuration Files"},
        {"NumDoorOpensDelay", "Door Opens Delay"},
        {"txtTaxiNumber", "Taxi Number"},
        {"txtCamVolts", "Camera Supply Voltage"},
        {"LEDGreen", "Green LED"},
        {"fllstusbboot", "Boot Files"},
        {"TxtSerialEntry", "Serial Number"},
        {"sldrADCbright", "Brightness"},
        {"TxtPort9", "Port 9"},
        {"txtUnitCsum", "Current Firmware Version: Checksums Whole"},
        {"TxtCopyDate", "Image Date"},
    };
    for (const auto &c : cases) {
        QWidget *widget = w.findChild<QWidget *>(QString::fromLatin1(c.object));
        // A missing object fails with its object name as the message instead of going on with a
        // null pointer.
        QVERIFY2(widget, c.object);
        QCOMPARE(AccessibleName(widget), QString::fromLatin1(c.name));
    }
}

void TestLayoutAccess::valuesReadable_data()
{
    // Each row gives the tab to show, counted from 1, and the object name of a line edit on that
    // tab.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::newRow("serial number") << 3 << "TxtSerNO";
    QTest::newRow("CPU") << 3 << "TxtCPU_ID";
    QTest::newRow("clock") << 3 << "TxtTimeDate";
    QTest::newRow("firmware version on Update") << 6 << "TxtFwCur";
    QTest::newRow("file count") << 1 << "TxtFileNumFiles";
}

// A value the unit reports reads like a value: not greyed out, dark on
// light, selectable for copying, and not to be typed over.
void TestLayoutAccess::valuesReadable()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    ShellFixture f(SimModel::ZK4500s);
    QVERIFY(f.Start());
    f.w->TabClick(tab);
    auto *edit = f.w->findChild<QLineEdit *>(box);
    // The edit must exist and be visible after the tab click; an edit on another tab reports not
    // visible.
    QVERIFY(edit && edit->isVisible());
    const QString value = edit->text();
    // With an empty box, the selection and overtype checks below would pass trivially.
    QVERIFY2(!value.isEmpty(), qPrintable(box));
    // A disabled edit is drawn greyed out, so being read-only is required as well as being
    // enabled.
    QVERIFY(edit->isEnabled());
    QVERIFY(edit->isReadOnly());
    const QPalette p = edit->palette();
    // Text against Base in the Active group must reach a ratio of at least 7 out of the possible
    // 21. The measured ratio becomes the failure message.
    const double contrast = Contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base));
    QVERIFY2(contrast >= 7, qPrintable(QString::number(contrast)));
    // The whole value must be selectable for copying.
    edit->setFocus();
    edit->selectAll();
    QCOMPARE(edit->selectedText(), value);
    // Typing into a read-only edit must leave the text as it was.
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(edit->text(), value);
}

QTEST_MAIN(TestLayoutAccess)
#include "tst_layout_access.moc"
