/*
 * Tests how directory entries are decoded from bulk and reply pages, and how those pages are
 * counted and bounds-checked. They also check the texts for trigger codes and the layout of
 * picture file names and folders built from unit texts. The Entry helper builds one raw entry that
 * the decoders and the page checks consume: eight number bytes, eight date-time bytes, a trigger
 * byte and a zero byte. The file-name tests check each field by its offset, because the names are
 * read by position. They also check that serial, taxi and user texts which try to climb or hide
 * stay inside the program folder.
 */
#include "pictures/DirectoryPage.h"
#include "pictures/PictureEntry.h"
#include "pictures/PictureNames.h"
#include "pictures/TriggerType.h"

#include <QDir>
#include <QTest>

// Directory entries, page counts, trigger texts and picture file names.
class TestPictureRecords : public QObject
{
    Q_OBJECT

private:
    // Eight number bytes, eight date-time bytes, one trigger byte and a zero byte make 18 bytes;
    // bulkEntry checks this length against PictureEntry::Size.
    static QByteArray Entry(const QByteArray &number, std::initializer_list<int> dateTime, int trigger)
    {
        QByteArray e = number;
        for (int b : dateTime)
            e += static_cast<char>(b);
        e += static_cast<char>(trigger);
        e += '\0';
        return e;
    }

private Q_SLOTS:
    void bulkEntry_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        // Bulk dates hold two digits per byte, so 0x20 0x11 0x05 0x18 reads as 20110518, and a
        // blank-padded number is zero-filled on the left to 00001234.
        QTest::newRow("blanks after number") << Entry("1234    ", {0x20, 0x11, 0x05, 0x18, 0x09, 0x07, 0x02, 0x45}, 1)
                                             << QStringList{"00001234", "20110518", "09070245", "1"};
        // When the high bit is set in the seventh date-time byte, the time text ends in X, as in
        // 1234367X.
        QTest::newRow("flagged time") << Entry("00000007", {0x20, 0x11, 0x12, 0x31, 0x12, 0x34, 0xB6, 0x78}, 2)
                                      << QStringList{"00000007", "20111231", "1234367X", "2"};
        QTest::newRow("trigger 12") << Entry("99999999", {0x19, 0x99, 0x01, 0x01, 0x23, 0x59, 0x59, 0x99}, 12)
                                    << QStringList{"99999999", "19990101", "23595999", "12"};
        // Trigger byte 255 still gives "255", so the code byte is read as unsigned.
        QTest::newRow("trigger 255") << Entry("5       ", {0x20, 0x26, 0x02, 0x28, 0x00, 0x00, 0x80, 0x00}, 255)
                                     << QStringList{"00000005", "20260228", "0000000X", "255"};
    }
    void bulkEntry()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        // The helper's entry must match the record size that the decoder reads.
        QCOMPARE(bytes.size(), PictureEntry::Size);
        const PictureEntry e = PictureEntry::FromBulkBytes(bytes.constData());
        QCOMPARE((QStringList{e.FileNumber, e.ImageDate, e.ImageTime, e.TrigCode}), texts);
    }

    void replyEntry_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        // Reply entries carry plain binary values, so bytes 20, 11, 5, 18 give 20110518, unlike
        // the bulk packing.
        QTest::newRow("plain") << Entry("00001234", {20, 11, 5, 18, 9, 7, 2, 45}, 6)
                               << QStringList{"00001234", "20110518", "09070245", "6"};
        // Reply numbers are neither zero-filled nor cleaned: letters and blanks pass through as
        // sent.
        QTest::newRow("number kept as sent") << Entry("AB 12xy ", {20, 11, 5, 18, 23, 0, 0, 0}, 0)
                                             << QStringList{"AB 12xy ", "20110518", "23000000", "0"};
        // Seconds lose the flag bit, so hours, minutes and seconds stay in place.
        QTest::newRow("flagged") << Entry("00000001", {20, 12, 1, 2, 9, 7, 0x80 | 2, 45}, 10)
                                 << QStringList{"00000001", "20120102", "0907024X", "10"};
    }
    void replyEntry()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        const PictureEntry e = PictureEntry::FromReplyBytes(bytes.constData());
        QCOMPARE((QStringList{e.FileNumber, e.ImageDate, e.ImageTime, e.TrigCode}), texts);
    }

    void pageCounts()
    {
        // ReplyCount reads the digits after "OK :"; "x5" gives 5, and a header with no digits
        // gives 0.
        QCOMPARE(DirectoryPage::ReplyCount("OK :56"), 56);
        QCOMPARE(DirectoryPage::ReplyCount("OK :07"), 7);
        QCOMPARE(DirectoryPage::ReplyCount("OK :x5"), 5);
        QCOMPARE(DirectoryPage::ReplyCount("OK :"), 0);
        // BulkCount reads the first two bytes high byte first, so 0x01 0xF4 is 500; a page of one
        // byte gives 0.
        QCOMPARE(DirectoryPage::BulkCount(QByteArray("\x01\xF4", 2)), 500);
        QCOMPARE(DirectoryPage::BulkCount(QByteArray("\xFF\xFF", 2)), 65535);
        QCOMPARE(DirectoryPage::BulkCount(QByteArray(1, '\x05')), 0);
        // Entries the bytes do not hold are not made up.
        const QByteArray page = QByteArray("\x00\x02", 2) + Entry("1       ", {0x20, 0x11, 1, 1, 0, 0, 0, 0}, 1);
        // The page promises two entries but carries one, so BulkEntries returns only one.
        QCOMPARE(DirectoryPage::BulkEntries(page, 2).size(), 1);
    }

    // A page whose count promises more entries than its bytes hold is no
    // page: nothing may be read from beyond its end.
    void pageHoldsItsCount_data()
    {
        QTest::addColumn<bool>("bulk");
        QTest::addColumn<int>("carried");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("holds");
        // A reply header is "OK :" plus two count digits, 6 bytes; a bulk header is 2 bytes; each
        // entry adds 18 bytes. Bytes beyond the count, as in "reply padded", are accepted, but too
        // few are not.
        QTest::newRow("reply whole") << false << 3 << 3 << true;
        QTest::newRow("reply empty") << false << 0 << 0 << true;
        QTest::newRow("reply one short") << false << 2 << 3 << false;
        QTest::newRow("reply none of 20") << false << 0 << 20 << false;
        QTest::newRow("reply padded") << false << 4 << 3 << true;
        QTest::newRow("bulk whole") << true << 3 << 3 << true;
        QTest::newRow("bulk one short") << true << 2 << 3 << false;
        QTest::newRow("bulk none of 500") << true << 0 << 500 << false;
    }
    void pageHoldsItsCount()
    {
        QFETCH(bool, bulk);
        QFETCH(int, carried);
        QFETCH(int, count);
        QFETCH(bool, holds);
        // The bulk header stays zero because BulkHolds is given its count separately here.
        QByteArray page = bulk ? QByteArray(2, '\0') : QByteArray("OK :") + QByteArray::number(count).rightJustified(2, '0');
        for (int i = 0; i < carried; ++i)
            page += Entry("0000000" + QByteArray::number(i), {20, 11, 5, 18, 1, 2, 3, 4}, 1);
        QCOMPARE(bulk ? DirectoryPage::BulkHolds(page, count) : DirectoryPage::ReplyHolds(page, count), holds);
    }

    void triggerType_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "No Trigger";
        QTest::newRow("1") << 1 << "Door Open";
        QTest::newRow("2") << 2 << "Emergency Button";
        QTest::newRow("3") << 3 << "Meter Button";
        QTest::newRow("4") << 4 << "Internal Alarm";
        QTest::newRow("5") << 5 << "Multi-USB";
        QTest::newRow("6") << 6 << "Door Close";
        QTest::newRow("7") << 7 << "Serial";
        QTest::newRow("8") << 8 << "Toplight ON";
        QTest::newRow("9") << 9 << "Toplight OFF";
        QTest::newRow("10") << 10 << "Unknown Trigger";
        // Negative codes and codes above 9 fall back to Unknown Trigger.
        QTest::newRow("-1") << -1 << "Unknown Trigger";
        QTest::newRow("255") << 255 << "Unknown Trigger";
    }
    void triggerType()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(TriggerType(code), text);
    }

    void fileNameFieldPositions()
    {
        PictureEntry e{"00001234", "20110518", "09070245", "2"};
        // Layout traced: the 8-character serial and a blank (0-8), the 32-character request
        // (9-40), a blank, the taxi padded to 20 (42-61), a blank, the user padded to 20 (63-82),
        // then CH.jpg (83-88), 89 characters in all.
        const QString name = PictureNames::PictureFileName("35012345", e.PictureRequest(), "TX12", "Hello");
        // Taxi number, 16 blanks, one blank, user text, 15 blanks, "CH".
        QCOMPARE(name, QStringLiteral("35012345 00001234 20110518 09070245 2 001 TX12") + QString(17, ' ') + "Hello"
                     + QString(15, ' ') + "CH.jpg");
        QCOMPARE(name.mid(42, 20), QStringLiteral("TX12").leftJustified(20));
        QCOMPARE(name.mid(63, 20), QStringLiteral("Hello").leftJustified(20));
        QCOMPARE(name.mid(83), QStringLiteral("CH.jpg"));
        QCOMPARE(name.size(), 89);
    }

    void twoDigitTriggerShiftsTheName()
    {
        // Trigger "12" adds one character to the request, moving the 001 field to 39 and the
        // length to 90; no field is cut to keep 89.
        PictureEntry e{"00001234", "20110518", "1234367X", "12"};
        const QString name = PictureNames::PictureFileName("35012345", e.PictureRequest(), "T", "U");
        QCOMPARE(name.mid(27, 8), QStringLiteral("1234367X"));
        QCOMPARE(name.mid(36, 2), QStringLiteral("12"));
        QCOMPARE(name.mid(39, 3), QStringLiteral("001"));
        QCOMPARE(name.size(), 90);
    }

    void unitTextsCannotLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("taxi");
        QTest::addColumn<QString>("user");
        // The cases put path climbing, backslashes, control characters, absolute paths and
        // dot-only names into all three texts at once.
        QTest::newRow("parent dirs") << "../../.." << "../../etc/passwd" << "..\\..\\x";
        QTest::newRow("control chars") << QString("35\n12\t45") << QString("A\x01" "B") << QString("C\x7f");
        QTest::newRow("absolute") << "/tmp/x" << "/" << "C:\\Windows";
        QTest::newRow("dots only") << ".." << ".." << "...";
        QTest::newRow("one dot first") << ".5012345" << "." << ".";
    }
    void unitTextsCannotLeaveTheFolder()
    {
        QFETCH(QString, serial);
        QFETCH(QString, taxi);
        QFETCH(QString, user);
        const QString program = QStringLiteral("/home/op/Vimbrola");
        // The folder is the program folder plus "/SNo" plus the serial text.
        const QString folder = PictureNames::PictureFolder(program, serial);
        PictureEntry e{"00000001", "20110518", "09070245", "1"};
        const QString name = PictureNames::PictureFileName(serial, e.PictureRequest(), taxi, user);
        // cleanPath resolves any ".." left in the texts, so a climb that survived would show in
        // the prefix or in the slash count.
        const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
        QVERIFY2(path.startsWith(program + "/SNo"), qPrintable(path));
        // Exactly two more slashes are allowed, one before the SNo folder and one before the name,
        // so no text may add a directory level.
        QCOMPARE(path.count(QLatin1Char('/')), program.count(QLatin1Char('/')) + 2);
        // A name beginning with a dot would be hidden from the Disk tab.
        QVERIFY2(!name.startsWith(QLatin1Char('.')), qPrintable(name));
        for (const QString &part : {folder.mid(program.size() + 1), name}) {
            QVERIFY(!part.contains(".."));
            QVERIFY(!part.contains('\\'));
            for (const QChar c : part)
                QVERIFY(c.unicode() >= 0x20 && c.unicode() != 0x7f);
        }
        // Replaced one for one: every field stays where readers look for it.
        QCOMPARE(folder.size(), program.size() + 4 + serial.size());
        QCOMPARE(name.size(), serial.size() + 81);
        QCOMPARE(name.mid(serial.size() + 1, 8), QStringLiteral("00000001"));
    }

    void fetchNumber_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("n8");
        // N8 reads the first eight characters: a blank-padded number is zero-filled on the left,
        // while one with letters is returned as sent.
        QTest::newRow("digits") << "00001234 20110518 09070245 1 001" << "00001234";
        QTest::newRow("blanks") << "1234     20110518" << "00001234";
        QTest::newRow("letters") << "AB 12xy  20110518" << "AB 12xy ";
    }
    void fetchNumber()
    {
        QFETCH(QString, request);
        QFETCH(QString, n8);
        QCOMPARE(PictureNames::N8(request), n8);
    }
};

QTEST_MAIN(TestPictureRecords)
#include "tst_picturerecords.moc"
