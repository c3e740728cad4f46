/*
 * Unit tests for the configuration record. They check that firmware versions compare as text and
 * choose the layout, that box text turns into a number, that ConfigLayout::Build lays trigger
 * values into the fixed 45-character configuration string, and that ConfigFile writes the 174-byte
 * file and reads it back. Each data-driven slot has a matching _data slot whose rows QTest feeds
 * to it one by one. The helper Initial gives the starting grid, which most Build checks use as
 * their base.
 */
#include "config/ConfigFile.h"
#include "config/ConfigLayout.h"
#include "config/VersionText.h"

#include <QTest>

namespace {

// The grid as it starts: Door Opens and Closes 5,2,5; Emergency 0,2,5;
// Meter 0,2; both Top Light rows 0,0,0.
TriggerValues Initial()
{
    TriggerValues v;
    for (int i = 0; i < TriggerBox::Count; ++i)
        v[i] = QByteArray(TriggerBox::At(i).initial).toInt();
    return v;
}

}

class TestConfigRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows show that the comparison is by text and not by number. "1" is above "0220" because
    // '1' sorts after '0'. "022" is below "0220" because it is a shorter prefix. The empty version
    // is below everything, and "No USB" is above because 'N' sorts after every digit.
    void versionComparesAsText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("constant");
        QTest::addColumn<bool>("below");
        QTest::newRow("0230 above 0220") << "0230" << "0220" << false;
        QTest::newRow("0220 not below itself") << "0220" << "0220" << false;
        QTest::newRow("0047 below 0220") << "0047" << "0220" << true;
        QTest::newRow("three characters below") << "022" << "0220" << true;
        QTest::newRow("empty below") << "" << "0047" << true;
        QTest::newRow("text, not number: 1 above 0220") << "1" << "0220" << false;
        QTest::newRow("No USB above") << "No USB" << "0220" << false;
    }
    void versionComparesAsText()
    {
        QFETCH(QString, version);
        QFETCH(QString, constant);
        QFETCH(bool, below);
        // Below and AtOrAbove must give opposite answers for every row.
        QCOMPARE(VersionText::Below(version, constant), below);
        QCOMPARE(VersionText::AtOrAbove(version, constant), !below);
    }

    // Only a known version below "0220" gets the fixed tail. The empty, unknown version does not,
    // even though it compares below.
    void layoutByVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("fixedTail");
        QTest::newRow("unknown") << "" << false;
        QTest::newRow("0210") << "0210" << true;
        QTest::newRow("022") << "022" << true;
        QTest::newRow("0220") << "0220" << false;
        QTest::newRow("0230") << "0230" << false;
    }
    void layoutByVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, fixedTail);
        QCOMPARE(VersionText::FixedTail(version), fixedTail);
    }

    // The rows show the rules: blanks are skipped, reading stops at the first other character,
    // text with no digits gives 0, and an overlong number is held at 999999999.
    void numericValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("leading zero") << "05" << 5;
        QTest::newRow("blanks ignored") << " 0 7" << 7;
        QTest::newRow("stops at other") << "12a4" << 12;
        QTest::newRow("no digits") << "ab" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("failure text") << "FAIL" << 0;
        QTest::newRow("long pasted number held") << "99999999999999" << 999999999;
    }
    void numericValue()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ConfigLayout::Value(text), value);
    }

    void buildInitialValues_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("config");
        // The two expected strings differ only in the five characters after the eighth field. With
        // the fixed tail those read "1 2 4", otherwise they hold the top-light-on values "00000".
        // Both strings are 45 characters long.
        const QString topOn = "05205 05205 00000 00205 1 0 0 0 00000 0020   ";
        const QString fixed = "05205 05205 00000 00205 1 0 0 0 1 2 4 0020   ";
        QTest::newRow("no version: top-light-on") << "" << topOn;
        QTest::newRow("0210: fixed tail") << "0210" << fixed;
        QTest::newRow("0220: top-light-on") << "0220" << topOn;
        QTest::newRow("0230: top-light-on") << "0230" << topOn;
    }
    void buildInitialValues()
    {
        QFETCH(QString, version);
        QFETCH(QString, config);
        // The three counts after the values are all 0 here, and the fixed-tail flag comes from the
        // version row.
        const QString built = ConfigLayout::Build(Initial(), 0, 0, 0, VersionText::FixedTail(version));
        QCOMPARE(built, config);
        QCOMPARE(built.size(), 45);
    }

    void buildPlacesEveryItem()
    {
        TriggerValues v = Initial();
        auto set = [&v](CfgRow r, int d, int i, int p) {
            v[TriggerBox::Index(r, CfgColumn::Delay)] = d;
            v[TriggerBox::Index(r, CfgColumn::Interval)] = i;
            v[TriggerBox::Index(r, CfgColumn::Pics)] = p;
        };
        set(CfgRow::DoorOpens, 12, 3, 45);
        set(CfgRow::DoorCloses, 67, 8, 9);
        set(CfgRow::TopLightOff, 10, 1, 11);
        set(CfgRow::Emergency, 21, 4, 150);
        set(CfgRow::Meter, 33, 6, 77);  // the Meter Pics value is never used
        set(CfgRow::TopLightOn, 98, 7, 65);
        // Tracing the result: "12345" is Door Opens 12, 3, 45. "67809" is 67, 8, then 9 padded to
        // "09". "10111" is Top Light Off, and "21450" is Emergency with only the "50" of 150. The
        // 3 and 8 passed to Build appear after the leading 1. "98765" is Top Light On. "3361" is
        // Meter delay 33, interval 6, then the emergency hundreds digit 1.
        const QString s = ConfigLayout::Build(v, 3, 8, 1, false);
        QCOMPARE(s, QString("12345 67809 10111 21450 1 3 8 0 98765 3361   "));
        // 150 emergency pictures: 50 at 22-23, the hundred at 42.
        QCOMPARE(s.mid(21, 2), QString("50"));
        // This is the 0-based offset of the emergency hundreds digit, the last digit before the
        // three trailing blanks.
        QCOMPARE(s.mid(41, 1), QString("1"));
    }

    void itemsNeverShiftTheLayout()
    {
        TriggerValues v = Initial();
        // Hundreds not yet taken from the box: 250 less 100 x 1 does not fit two digits.
        v[TriggerBox::Index(CfgRow::Emergency, CfgColumn::Pics)] = 250;
        // With 250 the two emergency picture digits cannot hold 150. The field is held at 99
        // instead of growing, so the length stays 45 and the " 1 " field keeps its place.
        const QString s = ConfigLayout::Build(v, 0, 0, 1, false);
        QCOMPARE(s.size(), 45);
        QCOMPARE(s.mid(23, 3), QString(" 1 "));
        QCOMPARE(s.mid(21, 2), QString("99"));
    }

    void fileTextForOlderFirmware()
    {
        const QString withTopOn = "05205 05205 00000 00205 1 0 0 0 30415 0020";
        // With the fixed tail the five top-light-on characters "30415" become "1 2 4". Without it
        // the text is kept and only padded with three blanks to 45.
        QCOMPARE(ConfigLayout::FromFileText(withTopOn, true), QString("05205 05205 00000 00205 1 0 0 0 1 2 4 0020   "));
        QCOMPARE(ConfigLayout::FromFileText(withTopOn, false), withTopOn + "   ");
    }

    void fileIs174BytesAndReadsBack()
    {
        UnitConfig cfg;
        cfg.Config = "05205 05205 00000 00205 1 0 0 0 30415 0020";
        cfg.TaxiNumber = "TX 4711";
        cfg.UserString = "Night shift";
        cfg.BaudRate = "3";
        cfg.FitAll();
        const QByteArray bytes = ConfigFile::Encode(cfg);
        // The length is three 54-byte lines and a 12-byte baud line: 3 × 54 + 12 = 174. Each
        // 54-byte line is a key, a value and CRLF.
        QCOMPARE(bytes.size(), 174);
        QCOMPARE(bytes.left(54), QByteArray("Config:05205 05205 00000 00205 1 0 0 0 30415 0020   \r\n"));
        // "Taxi Number:" is 12 bytes and the 7-byte value is padded to 20, then 20 more blanks
        // follow; 12 + 40 + 2 = 54.
        QCOMPARE(bytes.mid(54, 54), QByteArray("Taxi Number:TX 4711" + QByteArray(13 + 20, ' ') + "\r\n"));
        QCOMPARE(bytes.mid(108, 54), QByteArray("User String:Night shift" + QByteArray(9 + 20, ' ') + "\r\n"));
        QCOMPARE(bytes.mid(162), QByteArray("BaudRate:3\r\n"));
        UnitConfig back;
        QString why;
        QVERIFY(ConfigFile::Decode(bytes, "0230", &back, &why));
        // Decoding the encoded bytes gives back a record equal to the fitted original.
        QCOMPARE(back, cfg);
    }

    void decodeReadsLinesInAnyOrder()
    {
        // The lines here end in LF only and come in shuffled order, and the last line has no
        // terminator at all.
        const QByteArray text = "BaudRate:5\nUser String:abc\nConfig:05205 05205 00000 00205 1 0 0 0 00000 0020   \nTaxi Number:T1";
        UnitConfig cfg;
        QString why;
        QVERIFY2(ConfigFile::Decode(text, "", &cfg, &why), qPrintable(why));
        QCOMPARE(cfg.BaudRate, QString("5"));
        // A field ends with its line: nothing of the next line reaches into it.
        QCOMPARE(cfg.UserString, UnitConfig::Fit("abc", 20));
        QCOMPARE(cfg.TaxiNumber, UnitConfig::Fit("T1", 20));
        QCOMPARE(cfg.Config, QString("05205 05205 00000 00205 1 0 0 0 00000 0020   "));
    }

    void decodeRefusesWhatIsNoConfiguration_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no Config keyword") << QByteArray("Taxi Number:abc\r\nBaudRate:1\r\n");
        QTest::newRow("cut short") << QByteArray("Config:05205 05205 000");
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
    }
    void decodeRefusesWhatIsNoConfiguration()
    {
        QFETCH(QByteArray, text);
        UnitConfig cfg;
        cfg.Config = "untouched";
        QString why;
        // Each refused input must fail, give a reason, and leave the target record as it was.
        QVERIFY(!ConfigFile::Decode(text, "0220", &cfg, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(cfg.Config, QString("untouched"));
    }
};

QTEST_MAIN(TestConfigRecord)
#include "tst_config_record.moc"
