#include "config/ConfigFile.h"

#include <QTest>

// How the text of a ".ZK4" file is read, for files that are not quite the
// ones this program writes.
class TestConfigFileText : public QObject
{
    Q_OBJECT

    static QByteArray Line(const QByteArray &keyword, const QByteArray &value)
    {
        return keyword + value + "\r\n";
    }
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
        QTest::newRow("keyword in user text") << ConfigLine() + Line("Taxi Number:", "Cab 7               " + pad)
                + Line("User String:", "BaudRate:9          " + pad) + Line("BaudRate:", "3")
                                              << "Cab 7" << "BaudRate:9" << "3";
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
        QVERIFY2(ConfigFile::Decode(text, QStringLiteral("0220"), &cfg, &why), qPrintable(why));
        QCOMPARE(UnitConfig::TrimRight(cfg.TaxiNumber), taxi);
        QCOMPARE(UnitConfig::TrimRight(cfg.UserString), user);
        QCOMPARE(cfg.BaudRate, baud);
        QCOMPARE(cfg.Config, QStringLiteral("05205 05205 00000 00205 1 0 0 0 00000 0020   "));

        // Written and read again, the record is the same.
        UnitConfig again;
        QVERIFY(ConfigFile::Decode(ConfigFile::Encode(cfg), QStringLiteral("0220"), &again, &why));
        QCOMPARE(again, cfg);
    }
};

QTEST_GUILESS_MAIN(TestConfigFileText)
#include "tst_config_filetext.moc"
