/*
 * Feeds hand-made ".ZK4" files through core.files().ReadConfigFile. When a file is accepted, the
 * screen is sent to a simulated unit to check what the unit stores, byte for byte. When refused,
 * the test checks the single message and that screen and unit stay as they were. A second group
 * encodes records with ConfigFile::Encode and decodes them back to prove written files keep their
 * bytes, and a third runs ConfigLayout::LayoutProblem on config strings.
 */
#include "config/ConfigCore.h"
#include "config/ConfigFile.h"
#include "config/ConfigLayout.h"
#include "device/sim/SimConfig.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QTest>

// Configuration files as operators and their editors make them: what is
// accepted reaches the unit byte for byte as intended; what is refused names
// the line and the positions or the character, and the unit keeps what it had.
namespace {

// 45 characters: the 42-character layout plus three trailing blanks at positions 43-45.
const QByteArray kConfig = "12205 05205 00000 00205 1 0 0 0 00000 0020   ";

QByteArray File(const QByteArray &config, const QByteArray &taxi, const QByteArray &eol = "\r\n",
                const QByteArray &pad = QByteArray(20, ' '))
{
    // A 20-character taxi value plus the default 20 blanks gives the 40 bytes a written file
    // holds; shorter values stay shorter. Every line, the last included, ends with eol.
    return "Config:" + config + eol + "Taxi Number:" + taxi + pad + eol + "User String:Depot" + pad + eol
        + "BaudRate:2" + eol;
}

QStringList Writes(SimHarness &h)
{
    QStringList writes;
    // The unit logs every command it received; only those starting C:32, C:36 or C:44, which carry
    // the config, texts and baud code, are kept, so reads do not disturb the comparison.
    for (const QString &c : h.unit().ReceivedCommands())
        if (c.startsWith(QLatin1String("C:32")) || c.startsWith(QLatin1String("C:36")) || c.startsWith(QLatin1String("C:44")))
            writes << c;
    return writes;
}

}

class TestConfigFileTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesReachTheUnitAsIntended_data()
    {
        QTest::addColumn<QByteArray>("file");
        // Accepted: the taxi number's 20 bytes as the unit must get them.
        // Refused: words the message must hold.
        QTest::addColumn<QByteArray>("taxiBytes");
        QTest::addColumn<QStringList>("said");

        // Expected taxi bytes are padded with blanks to 20, as the unit stores them.
        const QByteArray taxi = QByteArray("CAB 7").leftJustified(20);
        const QByteArray umlauts = QByteArray("T\xFCv B\xE4r").leftJustified(20);
        QTest::newRow("good, CRLF") << File(kConfig, "CAB 7               ") << taxi << QStringList();
        QTest::newRow("LF") << File(kConfig, "CAB 7               ", "\n") << taxi << QStringList();
        QTest::newRow("CR only") << File(kConfig, "CAB 7               ", "\r") << taxi << QStringList();
        QTest::newRow("UTF-8 byte-order mark") << "\xEF\xBB\xBF" + File(kConfig, "CAB 7               ") << taxi
                                               << QStringList();
        // Empty pad and a trimmed config: blanks missing from the file still give the same bytes
        // at the unit.
        QTest::newRow("trailing blanks stripped") << File(kConfig.trimmed(), "CAB 7", "\n", QByteArray()) << taxi
                                                  << QStringList();
        QTest::newRow("UTF-8 that fits") << File(kConfig, "T\xC3\xBCv B\xC3\xA4r") << umlauts << QStringList();
        // The same text stored one byte per character gives the same unit bytes as the UTF-8 row
        // above.
        QTest::newRow("single-byte file") << File(kConfig, "T\xFCv B\xE4r") << umlauts << QStringList();
        // A character that cannot fit the unit's single-byte text is refused; the message names
        // line, keyword, character and code point.
        QTest::newRow("UTF-8 that does not fit") << File(kConfig, "Taxi \xE2\x82\xAC 5") << QByteArray()
                                                 << QStringList{"line 2", "Taxi Number:", "\xE2\x82\xAC", "U+20AC"};
        QTest::newRow("shifted by a missing zero")
            << File("5205 05205 00000 00205 1 0 0 0 00000 0020    ", "CAB 7") << QByteArray()
            << QStringList{"line 1", "Config:", "positions 4-5", "Door Opens", "\"5 \""};
        QTest::newRow("letters") << File(QByteArray(45, 'X'), "CAB 7") << QByteArray()
                                 << QStringList{"line 1", "positions 1-2", "Door Opens Delay"};
        QTest::newRow("blanks") << File(QByteArray(45, ' '), "CAB 7") << QByteArray()
                                << QStringList{"line 1", "positions 1-2"};
        // "12205 05205 00000" is 17 characters, so the first missing one is position 18.
        QTest::newRow("cut short") << File("12205 05205 00000", "CAB 7") << QByteArray()
                                   << QStringList{"line 1", "position 18", "missing", "17 characters"};
        // Position 25 must hold "1"; here it holds "7".
        QTest::newRow("not 1 at 25") << File("12205 05205 00000 00205 7 0 0 0 00000 0020   ", "CAB 7")
                                     << QByteArray() << QStringList{"line 1", "position 25", "\"1\""};
        // A digit at 43 after the 42-character layout is refused over positions 43-45.
        QTest::newRow("something after 42") << File("12205 05205 00000 00205 1 0 0 0 00000 00200  ", "CAB 7")
                                            << QByteArray() << QStringList{"line 1", "positions 43-45"};
    }
    void filesReachTheUnitAsIntended()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, taxiBytes);
        QFETCH(QStringList, said);
        SimHarness h(SimModel::ZK4500s, {"--sim-firmware", "0230"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        // Reading the unit first makes the screen equal to the unit, so after a refused file
        // nothing is left unsent.
        core.CmdReadUnitClick();
        const QString configBefore = h.unit().Module<SimConfig>()->config;
        const QString taxiBefore = h.unit().Module<SimConfig>()->taxiNumber;
        const QString path = h.folder() + "/table.ZK4";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        // Cleared so Writes() and the message check see only what reading the file and sending
        // cause.
        h.unit().ClearReceived();
        h.prompt.messages.clear();

        const bool read = core.files().ReadConfigFile(path);
        // A row with no expected words must be accepted; any row with words must be refused.
        QCOMPARE(read, said.isEmpty());
        if (read) {
            QVERIFY(core.editor().WriteScreenToUnit());
            // The commands as the unit logged them (without the frame's trailing blanks).
            const QString texts = QString::fromLatin1(taxiBytes + "Depot");
            // The config goes out trimmed, the taxi number's 20 bytes and "Depot" go in one C:36,
            // and baud code 2 as C:442.
            QCOMPARE(Writes(h), (QStringList{"C:32" + QString::fromLatin1(kConfig.trimmed()), "C:36" + texts,
                                             QStringLiteral("C:442")}));
            // The bytes the unit stores, not merely the characters.
            const SimConfig &unit = *h.unit().Module<SimConfig>();
            // toLatin1 checks the stored bytes, which for the umlaut rows differ from the file's
            // UTF-8 bytes.
            QCOMPARE(unit.config.toLatin1(), kConfig);
            QCOMPARE(unit.taxiNumber.toLatin1(), taxiBytes);
            QVERIFY(h.prompt.messages.isEmpty());
            return;
        }
        QCOMPARE(h.prompt.messages.size(), 1);
        for (const QString &word : said)
            QVERIFY2(h.prompt.messages.first().contains(word), qPrintable(h.prompt.messages.first() + " lacks " + word));
        // The screen keeps the unit's values, so nothing could go out.
        QVERIFY(!core.editor().HasUnsentEdits());
        QVERIFY(Writes(h).isEmpty());
        QCOMPARE(h.unit().Module<SimConfig>()->config, configBefore);
        QCOMPARE(h.unit().Module<SimConfig>()->taxiNumber, taxiBefore);
    }

    // Files this program writes stay byte-exact: 174 bytes of the unit's
    // single-byte characters, whatever the taxi number holds, and they read
    // back as written, also where those bytes would make sense as UTF-8.
    void writtenFilesStayByteExact_data()
    {
        QTest::addColumn<QString>("taxi");
        QTest::addColumn<QByteArray>("taxiBytes");
        QTest::newRow("umlauts") << QStringLiteral("T\u00FCv B\u00E4r") << QByteArray("T\xFCv B\xE4r");
        // Characters whose bytes also form a valid UTF-8 sequence must come back as the same
        // separate characters.
        QTest::newRow("UTF-8 for \"\u00E9\"") << QStringLiteral("S\u00C3\u00A9X") << QByteArray("S\xC3\xA9X");
        QTest::newRow("byte-order mark") << QStringLiteral("  \u00EF\u00BB\u00BFT") << QByteArray("  \xEF\xBB\xBFT");
    }
    void writtenFilesStayByteExact()
    {
        QFETCH(QString, taxi);
        QFETCH(QByteArray, taxiBytes);
        UnitConfig cfg;
        cfg.Config = QString::fromLatin1(kConfig);
        cfg.TaxiNumber = taxi;
        cfg.UserString = QStringLiteral("Depot");
        cfg.BaudRate = QStringLiteral("2");
        cfg.FitAll();
        const QByteArray bytes = ConfigFile::Encode(cfg);
        QCOMPARE(bytes.size(), 174);
        // Each text field is padded to 40 bytes, giving 7+45+2, 12+40+2, 12+40+2 and 9+1+2, or
        // 174.
        QCOMPARE(bytes, "Config:" + kConfig + "\r\nTaxi Number:" + taxiBytes.leftJustified(40)
                            + "\r\nUser String:" + QByteArray("Depot").leftJustified(40) + "\r\nBaudRate:2\r\n");
        UnitConfig again;
        QString why;
        // Decoded as firmware "0230"; why holds the reason if it refuses.
        QVERIFY2(ConfigFile::Decode(bytes, "0230", &again, &why), qPrintable(why));
        QCOMPARE(again, cfg);
    }

    // Both layouts of positions 32-38 are the unit's; the check names the
    // first item out of place.
    void layoutItems_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("problem");
        QTest::newRow("top light on") << "05205 05205 00000 00205 1 0 0 0 12345 0020" << "";
        QTest::newRow("fixed tail") << "05205 05205 00000 00205 1 0 0 0 1 2 4 0020" << "";
        // Digits other than 0 at positions 27 and 29 are accepted.
        QTest::newRow("digits 27 and 29 kept") << "05205 05205 00000 00205 1 7 3 0 1 2 4 0020   " << "";
        // "4" and "0020" run together, so positions 32-38 match neither layout.
        QTest::newRow("tail broken") << "05205 05205 00000 00205 1 0 0 0 1 2 40020 " << "positions 32-38";
        // Position 6 must be a blank separator.
        QTest::newRow("separator") << "05205-05205 00000 00205 1 0 0 0 1 2 4 0020" << "position 6";
        // A blank at 41, inside the final four digits.
        QTest::newRow("meter interval") << "05205 05205 00000 00205 1 0 0 0 1 2 4 00 0" << "position 41";
        // Only 41 characters, so position 42 is missing.
        QTest::newRow("hundreds") << "05205 05205 00000 00205 1 0 0 0 1 2 4 002" << "position 42";
    }
    void layoutItems()
    {
        QFETCH(QString, config);
        QFETCH(QString, problem);
        // An empty result means no problem; otherwise the text begins with the position or range.
        const QString found = ConfigLayout::LayoutProblem(config);
        if (problem.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.startsWith(problem), qPrintable(found));
    }
};

QTEST_MAIN(TestConfigFileTable)
#include "tst_config_filetable.moc"
