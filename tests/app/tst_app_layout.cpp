/*
 * Tests TwipsLayout. FollowWidth turns a requested window size into the size actually used, whose
 * height follows the width and which is never smaller than 11040 by about 7125.357. Placements
 * gives the left, top, width or height of each named control for a given size. The tests check
 * fixed values at the minimum size, and values that move by the extra height d when the window is
 * wider.
 */
#include "app/TwipsLayout.h"

#include <QtTest>

using namespace TwipsLayout;

class TestAppLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void followWidth_data();
    void followWidth();
    void placementsAtMinimum();
    void placementsGrowWithWidth();
};

void TestAppLayout::followWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("wantWidth");
    QTest::addColumn<double>("wantHeight");
    // At width 12000 the height becomes 7866.456 whatever height was asked: 960 more width gives
    // about 741.1 more height than the minimum.
    QTest::newRow("wider window") << 12000.0 << 7125.0 << 12000.0 << 7866.456;
    QTest::newRow("height ignored") << 12000.0 << 20000.0 << 12000.0 << 7866.456;
    // A width below 11040, or a height below 7125 even in a wide window, gives the minimum size in
    // both directions.
    QTest::newRow("both too small") << 10000.0 << 9000.0 << 11040.0 << 7125.357;
    QTest::newRow("only height too small") << 14000.0 << 7000.0 << 11040.0 << 7125.357;
    QTest::newRow("minimum") << 11040.0 << 7125.0 << 11040.0 << 7125.357;
}

void TestAppLayout::followWidth()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, wantWidth);
    QFETCH(double, wantHeight);
    const Size s = FollowWidth({width, height});
    QCOMPARE(s.width, wantWidth);
    // The derived height is not a whole number, so it is compared within 0.01.
    QVERIFY2(qAbs(s.height - wantHeight) < 0.01, qPrintable(QString::number(s.height)));
}

// Returns -1 when no placement has that name and property, so a missing entry fails the
// comparisons below.
static double ValueOf(const QList<Placement> &list, const QString &name, Placement::Property property)
{
    for (const Placement &p : list)
        if (p.name == name && p.property == property)
            return p.value;
    return -1;
}

void TestAppLayout::placementsAtMinimum()
{
    const QList<Placement> list = Placements({11040, 7125});
    QCOMPARE(ValueOf(list, QStringLiteral("ListView1"), Placement::Height), 3240.0);
    QCOMPARE(ValueOf(list, QStringLiteral("ChkSkipExisting"), Placement::Top), 4380.0);
    QCOMPARE(ValueOf(list, QStringLiteral("CmdFileSelTopLight"), Placement::Top), 4680.0);
    QCOMPARE(ValueOf(list, QStringLiteral("TabStrip1"), Placement::Height), 6615.0);
    QCOMPARE(ValueOf(list, QStringLiteral("TxtUSB"), Placement::Left), 9240.0);
    QCOMPARE(ValueOf(list, QStringLiteral("CmdOFF"), Placement::Left), 10440.0);
    // The picture panel is 5545 high; the picture gives a row of its data
    // above and below and keeps its aspect, centred in the panel.
    const double panelWidth = 5545.0 * 5460 / 4215;
    const double imageWidth = (5545.0 - 600) * 5460 / 4215;
    QCOMPARE(ValueOf(list, QStringLiteral("Image1"), Placement::Height), 5545.0 - 600);
    QCOMPARE(ValueOf(list, QStringLiteral("Image1"), Placement::Width), imageWidth);
    QCOMPARE(ValueOf(list, QStringLiteral("Image1"), Placement::Left), 3450 + (panelWidth - imageWidth) / 2);
    QCOMPARE(ValueOf(list, QStringLiteral("Frame1_1"), Placement::Width), panelWidth + 3570);
    QCOMPARE(ValueOf(list, QStringLiteral("TabStrip1"), Placement::Width), panelWidth + 3810);
    // The progress bar lies below the buttons, the Disk tab's file list above its own.
    QVERIFY(ValueOf(list, QStringLiteral("ProgPicDwnld"), Placement::Top) >= 5160 + 375);
    QVERIFY(2130 + ValueOf(list, QStringLiteral("File1"), Placement::Height)
            <= ValueOf(list, QStringLiteral("CmdBrArchive"), Placement::Top));
    QVERIFY(ValueOf(list, QStringLiteral("CmdBrArchive"), Placement::Top) + 375
            <= ValueOf(list, QStringLiteral("LblArchive"), Placement::Top));
    QVERIFY(ValueOf(list, QStringLiteral("LblArchive"), Placement::Top) + 375
            <= ValueOf(list, QStringLiteral("CmdBrExport"), Placement::Top));
    QVERIFY(ValueOf(list, QStringLiteral("CmdBrExport"), Placement::Top) + 375
            <= ValueOf(list, QStringLiteral("CmdBrCopy"), Placement::Top));
}

void TestAppLayout::placementsGrowWithWidth()
{
    const Size s = FollowWidth({12000, 7125});
    const QList<Placement> list = Placements(s);
    // d is the extra height FollowWidth gives for width 12000, about 741.1, and every growing
    // value below moves by exactly d.
    const double d = s.height - 7125;
    QVERIFY(d > 741 && d < 742);
    QCOMPARE(ValueOf(list, QStringLiteral("Frame1_0"), Placement::Height), d + 5895);
    QCOMPARE(ValueOf(list, QStringLiteral("File1"), Placement::Height), d + 1875);
    QCOMPARE(ValueOf(list, QStringLiteral("PrgArchive"), Placement::Top), d + 4080);
    QCOMPARE(ValueOf(list, QStringLiteral("CmdBrExport"), Placement::Top), d + 4980);
    QCOMPARE(ValueOf(list, QStringLiteral("CmdBrCopy"), Placement::Top), d + 5400);
    QCOMPARE(ValueOf(list, QStringLiteral("Image2"), Placement::Width), (d + 5535 - 600) * 5460 / 4215);
    // TxtUSB moves right by the 960 of extra width.
    QCOMPARE(ValueOf(list, QStringLiteral("TxtUSB"), Placement::Left), 960.0 + 9240);
    // A window taller than its width allows counts the difference the same way.
    QCOMPARE(ValueOf(Placements({11040, 7125 - 100}), QStringLiteral("ListView1"), Placement::Height), 3340.0);
}

QTEST_GUILESS_MAIN(TestAppLayout)
#include "tst_app_layout.moc"
