/*
 * Runs ConfigFile::Decode and Encode on raw text, with no unit, in two test classes that a
 * hand-written main runs one after the other. The first checks that each field comes from the line
 * starting with its keyword, whatever the line ends, the line order or the text inside other
 * fields. It also checks that encoding and decoding again gives the same record. The second checks
 * that refused text names the offending line and leaves the output record untouched, and that
 * Encode still writes 174 bytes with CR LF ends.
 */
#include "config/ConfigFile.h"

#include <QCoreApplication>
#include <QTest>

// How the text of a ".ZK4" file is read, for files that are not quite the
// ones this program writes.
class TestConfigFileText : public QObject
{
    Q_OBJECT

    static QByteArray Line(const QByteArray &keyword, const QByteArray &value)
    {
        // Every line built here ends in CR LF; the LF row replaces it.
        return keyword + value + "\r\n";
    }
    // The 45-character config with its three trailing blanks.
    static QByteArray ConfigLine() { return Line("Config:", "05205 05205 00000 00205 1 0 0 0 00000 0020   "); }

private Q_SLOTS:
    void fieldsComeFromTheirOwnLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("taxi");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("baud");
        const QByteArray pad(20, ' ');
        QTest::newRow("as written") << ConfigLine() + Line("Taxi Number:", "Cab 7               " + pad)
                + Line("User String:", "Airport             " + pad) + Line("BaudRate:", "3")
                                    << "Cab 7" << "Airport" << "3";
        // A keyword typed into an earlier field must not hide the later line.
        QTest::newRow("keyword in taxi number") << ConfigLine() + Line("Taxi Number:", "User String:x       " + pad)
                + Line("User String:", "Airport             " + pad) + Line("BaudRate:", "3")
                                                << "User String:x" << "Airport" << "3";
        // Likewise a "BaudRate:" inside the user string is not taken as the baud line.
        QTest::newRow("keyword in user text") << ConfigLine() + Line("Taxi Number:", "Cab 7               " + pad)
                + Line("User String:", "BaudRate:9          " + pad) + Line("BaudRate:", "3")
                                              << "Cab 7" << "BaudRate:9" << "3";
        QTest::newRow("LF line ends") << Line("Config:", "05205 05205 00000 00205 1 0 0 0 00000 0020   ").replace("\r\n", "\n")
                + "Taxi Number:Cab 7" + pad + "\nUser String:Airport" + pad + "\nBaudRate:3\n"
                                      << "Cab 7" << "Airport" << "3";
        // Lines may come in any order, and texts may be shorter than 40 bytes.
        QTest::newRow("lines in another order") << Line("BaudRate:", "5") + Line("User String:", "Night shift         ")
                + ConfigLine() + Line("Taxi Number:", "TX-4711             ")
                                                << "TX-4711" << "Night shift" << "5";
    }
    void fieldsComeFromTheirOwnLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, taxi);
        QFETCH(QString, user);
        QFETCH(QString, baud);
        UnitConfig cfg;
        QString why;
        // Every decode here uses firmware "0220".
        QVERIFY2(ConfigFile::Decode(text, QStringLiteral("0220"), &cfg, &why), qPrintable(why));
        // The record keeps the fields' trailing blanks, so TrimRight removes them before
        // comparing.
        QCOMPARE(UnitConfig::TrimRight(cfg.TaxiNumber), taxi);
        QCOMPARE(UnitConfig::TrimRight(cfg.UserString), user);
        QCOMPARE(cfg.BaudRate, baud);
        QCOMPARE(cfg.Config, QStringLiteral("05205 05205 00000 00205 1 0 0 0 00000 0020   "));

        // Written and read again, the record is the same.
        UnitConfig again;
        // Encoding the decoded record and decoding that again must give it back unchanged.
        QVERIFY(ConfigFile::Decode(ConfigFile::Encode(cfg), QStringLiteral("0220"), &again, &why));
        QCOMPARE(again, cfg);
    }
};

// A file the unit cannot take is refused, naming its line; nothing of it
// is taken.
class TestConfigFileRefusals : public QObject
{
    Q_OBJECT

    static QByteArray File(const QByteArray &config, const QByteArray &taxi, const QByteArray &user, const QByteArray &baud,
                           const QByteArray &end = "\r\n")
    {
        // Each line, the last included, ends with end.
        return "Config:" + config + end + "Taxi Number:" + taxi + end + "User String:" + user + end + "BaudRate:" + baud + end;
    }

private Q_SLOTS:
    void refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        const QByteArray config = "05205 05205 00000 00205 1 0 0 0 00000 0020   ";
        QTest::newRow("Config cut short") << File(config.left(30), "Cab", "x", "3") << "line 1 (\"Config:\")";
        // With LF ends, a 20-character config is reported as missing characters.
        QTest::newRow("Config cut by LF") << File(config.left(20), "Cab", "x", "3", "\n") << "missing";
        QTest::newRow("control character in taxi number") << File(config, "Cab\x01", "x", "3") << "line 2 (\"Taxi Number:\")";
        // A CR ends a line: what follows it in a text is no line of a file.
        QTest::newRow("carriage return inside user text") << File(config, "Cab", "a\rb", "3", "\n") << "line 4 (\"b\")";
        // 21 characters, one over the taxi number's 20.
        QTest::newRow("taxi number too long") << File(config, "ABCDEFGHIJKLMNOPQRSTU", "x", "3") << "longer than 20";
        QTest::newRow("baud code 9") << File(config, "Cab", "x", "9") << "line 4 (\"BaudRate:\")";
        // The two-digit code 12 is refused as no baud code.
        QTest::newRow("baud code 12") << File(config, "Cab", "x", "12") << "not a baud code";
        // A missing line is named by its keyword.
        QTest::newRow("no baud line") << QByteArray("Config:" + config + "\nTaxi Number:Cab\nUser String:x\n") << "BaudRate:";
        QTest::newRow("no taxi line") << QByteArray("Config:" + config + "\nUser String:x\nBaudRate:1\n") << "Taxi Number:";
    }
    void refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        UnitConfig cfg;
        // Preset so the test can tell whether a refused decode wrote into the record.
        cfg.TaxiNumber = "untouched";
        QString why;
        QVERIFY(!ConfigFile::Decode(text, QStringLiteral("0220"), &cfg, &why));
        QVERIFY2(why.contains(reason), qPrintable(why));
        QCOMPARE(cfg.TaxiNumber, QString("untouched"));
    }

    // Files written stay as they always were: CR LF, 174 bytes.
    void writtenAsBefore()
    {
        UnitConfig cfg;
        cfg.Config = "05205 05205 00000 00205 1 0 0 0 00000 0020";
        cfg.TaxiNumber = "Cab 7";
        cfg.BaudRate = "3";
        cfg.FitAll();
        const QByteArray bytes = ConfigFile::Encode(cfg);
        QCOMPARE(bytes.size(), 174);
        // Four CR LF pairs and four LF in all, so no line ends in a bare LF.
        QCOMPARE(bytes.count("\r\n"), 4);
        QCOMPARE(bytes.count('\n'), 4);
        QVERIFY(bytes.startsWith("Config:05205 05205"));
    }
};

int main(int argc, char *argv[])
{
    // Own main because QTEST_MAIN runs one class; the application object is created before either
    // run.
    QCoreApplication app(argc, argv);
    TestConfigFileText text;
    TestConfigFileRefusals refusals;
    // Bitwise | runs both classes even when the first fails, and the exit code is nonzero if
    // either reports failures.
    return QTest::qExec(&text, argc, argv) | QTest::qExec(&refusals, argc, argv);
}
#include "tst_config_filetext.moc"
