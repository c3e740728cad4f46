/*
 * Checks that DiskPictureName, built from a picture file's name, gives back the labels the browser
 * shows: its file number, date, time, trigger text, serial, taxi and user strings. Most names come
 * from SavedName or from PictureNames::PictureFileName, so the test reads what the program writes.
 * Other rows use names that are short, cut, empty or of another form. The labels rows are
 * data-driven: each row pairs a name with the expected text of seven accessors, and labels
 * compares them one by one. Further tests cover the day-first date, the joined date and time, and
 * the bounds of Chars.
 */
#include "pictures/PictureNames.h"
#include "pictures/disk/DiskPictureName.h"
#include "tests/disk/DiskFixture.h"

#include <QTest>

class TestDiskPictureName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        // Each row must stream its values in this column order, since QTEST in labels finds each
        // expected value by the column's name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("taxi");
        QTest::addColumn<QString>("user");

        // The time "14320599" shows as "14:32:05": only its first six digits are used. Taxi and
        // user come back padded to 20 characters, so the expected text is padded with
        // leftJustified.
        QTest::newRow("well-formed")
            << SavedName("36001234", "00000017", "20240315", "14320599", "6", "TX-42", "Night shift")
            << "00000017" << "2024/03/15" << "14:32:05" << "Door Close" << "36001234"
            << QString("TX-42").leftJustified(20) << QString("Night shift").leftJustified(20);
        // A trigger code of several digits is read whole, and shifts no
        // other field: the name is read by its fields.
        const QList<QPair<const char *, const char *>> codes = {
            {"9", "Toplight OFF"}, {"10", "Unknown Trigger"}, {"12", "Unknown Trigger"},
            {"205", "Unknown Trigger"}, {"242", "Unknown Trigger"}};
        // Each code changes only the trigger text. "9" and "10" differ in length, yet number,
        // date, time, taxi and user are expected unchanged.
        for (const auto &[code, text] : codes)
            QTest::addRow("trigger code %s", code)
                << SavedName("36001234", "00000018", "20240316", "08000000", code, "1 TX 4711", "Night shift")
                << "00000018" << "2024/03/16" << "08:00:00" << QString(text) << "36001234"
                << QString("1 TX 4711").leftJustified(20) << QString("Night shift").leftJustified(20);
        // The eighth time character may be a letter, because only the first six are shown.
        QTest::newRow("time ending in X")
            << SavedName("36001234", "00000019", "20231231", "2359594X", "2", "A", "B")
            << "00000019" << "2023/12/31" << "23:59:59" << "Emergency Button" << "36001234"
            << QString("A").leftJustified(20) << QString("B").leftJustified(20);
        // With nothing to split, number, taxi and user come back empty, date and time keep only
        // their separators, and the serial is the whole name.
        QTest::newRow("too short") << "abc.jpg" << "" << "//" << "::" << "No Trigger" << "abc.jpg" << "" << "";
        // The date is sliced at fixed places even into the extension: "2024", ".j" and "pg" give
        // "2024/.j/pg".
        QTest::newRow("cut inside the date") << "36001234 00000017 2024.jpg" << "00000017" << "2024/.j/pg"
            << "::" << "No Trigger" << "36001234" << "" << "";
        QTest::newRow("empty") << "" << "" << "//" << "::" << "No Trigger" << "" << "" << "";
        // A trigger that is not a number reads as "No Trigger", and every other field is still
        // read.
        QTest::newRow("letter at the trigger")
            << SavedName("36001234", "00000017", "20240315", "14320599", "Z", "T", "U")
            << "00000017" << "2024/03/15" << "14:32:05" << "No Trigger" << "36001234"
            << QString("T").leftJustified(20) << QString("U").leftJustified(20);
        // A serial number of another length is read whole, too.
        QTest::newRow("longer serial") << SavedName("3600123456", "00000017", "20240315", "14320599", "1", "T", "U")
            << "00000017" << "2024/03/15" << "14:32:05" << "Door Open" << "3600123456"
            << QString("T").leftJustified(20) << QString("U").leftJustified(20);
        // Not the program's form: read at the fixed positions of a name with
        // a one-digit trigger.
        QTest::newRow("other name, fixed positions")
            << "36001234 00000017 20240315 14320599 12 001 T                    U                   .jpg"
            << "00000017" << "2024/03/15" << "14:32:05" << "Door Open" << "36001234"
            << QString(" T").leftJustified(20) << QString(" U").leftJustified(20);
    }
    void labels()
    {
        QFETCH(QString, name);
        // One DiskPictureName serves every accessor, so all seven labels come from the same parse.
        const DiskPictureName n(name);
        QTEST(n.FileNumber(), "number");
        QTEST(n.ImageDate(), "date");
        QTEST(n.ImageTime(), "time");
        QTEST(n.TriggerText(), "trigger");
        QTEST(n.SerialNumber(), "serial");
        QTEST(n.TaxiNumber(), "taxi");
        QTEST(n.UserString(), "user");
    }

    void dayFirstAndDateTime()
    {
        const DiskPictureName n(SavedName("36001234", "00000017", "20240315", "14320599", "1", "T", "U"));
        // Day-first reorders the same parts: 2024/03/15 becomes 15/03/2024. DateTime is date, a
        // space, then the six-digit time.
        QCOMPARE(n.ImageDateDayFirst(), QString("15/03/2024"));
        QCOMPARE(n.DateTime(), QString("2024/03/15 14:32:05"));
        // A one-character name keeps the separators, as ImageDate does for a short name.
        QCOMPARE(DiskPictureName("x").ImageDateDayFirst(), QString("//"));
    }

    // What the download writes is what the browser reads.
    void readsTheDownloadsName()
    {
        // The second argument carries number, date, time, trigger and "001" in one string. Each
        // field must come back alone, and the trigger comes back as the integer 8 through
        // TrigCode.
        const QString name = PictureNames::PictureFileName("36001234", "00000021 20240102 03040506 8 001", "TAXI 7",
                                                           "Depot North");
        const DiskPictureName n(name);
        QCOMPARE(n.SerialNumber(), QString("36001234"));
        QCOMPARE(n.FileNumber(), QString("00000021"));
        QCOMPARE(n.ImageDate(), QString("2024/01/02"));
        QCOMPARE(n.ImageTime(), QString("03:04:05"));
        QCOMPARE(n.TrigCode(), 8);
        QCOMPARE(n.TaxiNumber(), QString("TAXI 7").leftJustified(20));
        QCOMPARE(n.UserString(), QString("Depot North").leftJustified(20));
    }

    void charsNeverReachOutside_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected");
        // Bounds are one-based and inclusive: 2..3 of "abcde" is "bc". An end past the string is
        // clipped (4..9 gives "de"), but a start of 0 gives nothing rather than being moved to 1.
        QTest::newRow("inside") << 2 << 3 << "bc";
        QTest::newRow("past the end") << 4 << 9 << "de";
        QTest::newRow("beyond") << 6 << 9 << "";
        QTest::newRow("before the start") << 0 << 2 << "";
        QTest::newRow("reversed") << 3 << 2 << "";
    }
    void charsNeverReachOutside()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QTEST(DiskPictureName("abcde").Chars(from, to), "expected");
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDiskPictureName)
#include "tst_diskpicturename.moc"
