/*
 * Checks ClockDrift against a fixed workstation time of 09:07:02 UTC on 5 March 2024. Describe
 * turns the unit's dd/MM/yy HH:mm:ss text into a behind, ahead or matching phrase, or into empty
 * text for anything not in exactly that form, and Seconds gives the signed difference.
 */
#include "device/ClockDrift.h"

#include <QTest>
#include <QTimeZone>

// The Information tab's clock difference, from the unit's clock text.
class TestClockDrift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describe_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // The workstation reads 05/03/2024 09:07:02.
        QTest::newRow("behind") << "05/03/24 09:04:57" << "unit is 2 min 5 s behind";
        QTest::newRow("ahead") << "05/03/24 09:07:05" << "unit is 3 s ahead";
        // 09:07:03 is one second ahead, yet it is expected to read as a match.
        QTest::newRow("in step") << "05/03/24 09:07:03" << "unit clock matches the workstation";
        // 08:07:02 on the 4th is 25 hours earlier, shown as 1 d 1 h with no zero minutes or
        // seconds.
        QTest::newRow("days") << "04/03/24 08:07:02" << "unit is 1 d 1 h behind";
        // From 2024-03-05 09:07:02 to 2025-01-01 00:00:00 is 301 d 14 h 52 min 58 s, since 2024 is
        // a leap year; the two-digit year 25 must be read as 2025.
        QTest::newRow("over new year") << "01/01/25 00:00:00" << "unit is 301 d 14 h 52 min 58 s ahead";
        QTest::newRow("blanks round it") << "  05/03/24 09:07:02 " << "unit clock matches the workstation";
        // Anything not in the known form shows nothing.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("no usb") << "No USB" << "";
        QTest::newRow("fail") << "FAIL" << "";
        QTest::newRow("no such day") << "31/02/24 09:07:02" << "";
        QTest::newRow("no such hour") << "05/03/24 25:07:02" << "";
        QTest::newRow("four-digit year") << "05/03/2024 09:07:02" << "";
        QTest::newRow("other order") << "2024-03-05 09:07:02" << "";
        QTest::newRow("no seconds") << "05/03/24 09:07" << "";
        QTest::newRow("trailing text") << "05/03/24 09:07:02 x" << "";
    }
    void describe()
    {
        QFETCH(QString, unit);
        QFETCH(QString, text);
        const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 2), QTimeZone::utc());
        QCOMPARE(ClockDrift::Describe(unit, now), text);
    }

    void seconds()
    {
        const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 2), QTimeZone::utc());
        // 09:04:57 is 125 s before 09:07:02; the negative sign means the unit is behind.
        QCOMPARE(ClockDrift::Seconds("05/03/24 09:04:57", now).value_or(0), qint64(-125));
        // An invalid workstation time gives no value rather than a difference.
        QVERIFY(!ClockDrift::Seconds("05/03/24 09:04:57", QDateTime()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestClockDrift)
#include "tst_clockdrift.moc"
