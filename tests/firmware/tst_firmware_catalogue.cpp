/*
 * Checks the firmware catalogue, from the sum arithmetic up to what the update tab shows. The free
 * functions ComputeFirmwareSums, HexTail and FirmwareVersionText, and the name helpers, are
 * checked on table rows. The other slots build a SimHarness, drop files into its folder with Put
 * and construct a FirmwareUpdate on the harness session. They then call TabSelected, which lists
 * the folder, selects an entry and fills the display texts. Later Select calls on the catalogue
 * change the selection and those texts, so the display is read only after TabSelected or Select.
 */
#include "firmware/CardProtocol.h"
#include "firmware/FirmwareNames.h"
#include "firmware/FirmwareSums.h"
#include "firmware/FirmwareUpdate.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QTest>

class TestFirmwareCatalogue : public QObject
{
    Q_OBJECT

private:
    // Writes bytes as the whole content of a file in the folder; the QFile closes when it leaves
    // scope, so the data is on disk before the catalogue lists the folder; a failed open is
    // recorded by QVERIFY, which returns from this helper.
    static void Put(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void sums_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("byteSum");
        QTest::addColumn<int>("wordSum");
        QTest::addColumn<int>("lowSum");
        QTest::addColumn<int>("highSum");
        // Below offset 49152 words are read little-endian: 01 02 gives 0x0201, and the odd
        // trailing 03 counts as a low byte, so 0x0201 + 0x0003 = 0x0204, while the byte sum is 1 +
        // 2 + 3 = 6.
        QTest::newRow("01 02 03: odd length") << QByteArray::fromHex("010203") << 6 << 0x0204 << 0x0204 << 0;
        QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << 0;
        // Sums are 16-bit: 0xFFFF + 0xFFFF = 0x1FFFE keeps 0xFFFE, and the bytes give 4 × 255 =
        // 1020 = 0x3FC.
        QTest::newRow("wraps at 65536") << QByteArray::fromHex("FFFFFFFF") << 0x03FC << 0xFFFE << 0xFFFE << 0;
        QByteArray high(49152, '\0');
        high += QByteArray::fromHex("1234");
        // At offset 49152 the whole-image word sum still reads 12 34 little-endian as 0x3412, but
        // the high-block sum reads it big-endian as 0x1234; the byte sum is 0x12 + 0x34 = 0x46.
        QTest::newRow("12 34 at 49152: big-endian above") << high << 0x46 << 0x3412 << 0 << 0x1234;
        QByteArray oddHigh(49152, '\0');
        oddHigh += QByteArray::fromHex("AB");
        // A lone byte above the boundary is a high byte: AB gives 0xAB00 for HighSum but 0x00AB
        // for WordSum.
        QTest::newRow("odd byte above 49152 is a high byte") << oddHigh << 0xAB << 0x00AB << 0 << 0xAB00;
        QByteArray straddle(49151, '\0');
        straddle += QByteArray::fromHex("0102");
        // The word at 49150 starts below the boundary, so 00 01 counts as 0x0100 in LowSum; the
        // trailing 02 at 49152 stands alone above it and gives 0x0200 in HighSum, while WordSum
        // adds 0x0100 + 0x0002 = 0x0102.
        QTest::newRow("word at 49150 is still low") << straddle << 3 << 0x0102 << 0x0100 << 0x0200;
    }
    void sums()
    {
        QFETCH(QByteArray, bytes);
        const FirmwareSums s = ComputeFirmwareSums(bytes);
        QTEST(int(s.ByteSum), "byteSum");
        QTEST(int(s.WordSum), "wordSum");
        QTEST(int(s.LowSum), "lowSum");
        QTEST(int(s.HighSum), "highSum");
    }

    // An image of exactly 48 KiB has no byte at or above 49152, so HighSum must stay 0 and LowSum
    // must equal WordSum; the generated pattern makes the sums non-zero so that the equality means
    // something.
    void exactly48KiB()
    {
        QByteArray bytes(49152, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((uint(i) * uint(i) + uint(i >> 9)) & 0xFF);
        const FirmwareSums s = ComputeFirmwareSums(bytes);
        QCOMPARE(s.HighSum, quint16(0));
        QCOMPARE(s.LowSum, s.WordSum);
        QVERIFY(s.WordSum != 0);
    }

    void hexTail_data()
    {
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("text");
        // HexTail writes upper-case hex of at most the last four digits, with leading zeros
        // dropped: 0x100AB keeps 00AB and shows AB, and zero shows 0.
        QTest::newRow("0ABC") << 0x0ABCu << "ABC";
        QTest::newRow("zero") << 0u << "0";
        QTest::newRow("FFFF") << 0xFFFFu << "FFFF";
        QTest::newRow("last four digits") << 0x12345u << "2345";
        QTest::newRow("leading zeros of the tail") << 0x100ABu << "AB";
        QTest::newRow("upper case") << 0xbeefu << "BEEF";
    }
    void hexTail()
    {
        QFETCH(uint, value);
        QTEST(HexTail(value), "text");
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        // The two numbers after the first underscore become two zero-padded digits each, so 2 and
        // 20 give 0220; with no underscore the text is empty, and a name that stops after the
        // first number gives only that number.
        QTest::newRow("QV3_2_20") << "QV3_2_20.bin" << "0220";
        QTest::newRow("QV3_12_5") << "QV3_12_5.bin" << "1205";
        QTest::newRow("ZK4500_1_5") << "ZK4500_1_5.bin" << "0105";
        QTest::newRow("ZK4500_10_15") << "ZK4500_10_15.bin" << "1015";
        QTest::newRow("no underscore") << "ZK4500.bin" << "";
        QTest::newRow("name ends early") << "ZK4500_1" << "1";
    }
    void versionText()
    {
        QFETCH(QString, name);
        QTEST(FirmwareVersionText(name), "version");
    }

    void names()
    {
        // The boot loader's name puts Boot after the model prefix; NumToHex pads to two upper-case
        // digits.
        QCOMPARE(BootFileName("QV3_2_20.bin"), QString("QV3Boot_2_20.bin"));
        QCOMPARE(NumToHex(10), QString("0A"));
        QCOMPARE(NumToHex(255), QString("FF"));
        QCOMPARE(NumToHex(0), QString("00"));
        // Empty names, dot entries and names with a forward or back slash are refused, so a plain
        // name cannot point outside the firmware folder.
        for (const QString bad : {"", ".", "..", "../ZK4500_1_1.bin", "sub/ZK4500_1_1.bin", "a\\b.bin"})
            QVERIFY2(!IsPlainFileName(bad), qPrintable(bad));
        QVERIFY(IsPlainFileName("ZK4500_1_1.bin"));
    }

    // The model decides which files are offered; the last one is selected
    // and shown with its sums.
    void fillByModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QStringList>("listed");
        // With no unit the ZK4500s files are listed; QV3Boot_2_20.bin and notes.txt are offered in
        // no row.
        QTest::newRow("no unit") << int(-1) << QStringList{"ZK4500_1_5.bin", "ZK4500_2_19.bin"};
        QTest::newRow("zk4500s") << int(SimModel::ZK4500s) << QStringList{"ZK4500_1_5.bin", "ZK4500_2_19.bin"};
        QTest::newRow("qv3") << int(SimModel::QV3) << QStringList{"QV3_2_20.bin", "QV3_3_01.bin"};
    }
    void fillByModel()
    {
        QFETCH(int, model);
        QFETCH(QStringList, listed);
        // A negative model stands for no unit: the harness is built as a ZK4500s but told the unit
        // is absent.
        SimHarness h(model < 0 ? SimModel::ZK4500s : SimModel(model), model < 0 ? QStringList{"--sim-absent"} : QStringList{});
        for (const QString name : {"ZK4500_1_5.bin", "ZK4500_2_19.bin", "QV3_2_20.bin", "QV3_3_01.bin", "QV3Boot_2_20.bin", "notes.txt"})
            Put(h.folder(), name, QByteArray::fromHex("010203"));
        FirmwareUpdate update(*h.session);
        update.TabSelected();
        QCOMPARE(update.display().LstFirmware(), listed);
        // The last listed name is the selected one.
        QCOMPARE(update.display().ListIndex(), listed.size() - 1);
        QCOMPARE(update.display().Qv3GroupVisible(), model == int(SimModel::QV3));
        const QString last = listed.last();
        QCOMPARE(update.catalogue().SendFilePath, h.folder() + "/" + last);
        QCOMPARE(update.display().Text("TxtFwSel"), FirmwareVersionText(last));
        // Each file holds 01 02 03, whose word sum 0x0204 shows as 204 in the whole and low boxes;
        // nothing lies above 48 KiB, so the high box shows 0.
        QCOMPARE(update.display().Text("txtFileCsum"), QString("204"));
        QCOMPARE(update.display().Text("txtFileCsum3blk"), QString("204"));
        QCOMPARE(update.display().Text("txtFileCsum4blk"), QString("0"));
    }

    void qv3FileColumn()
    {
        SimHarness h(SimModel::QV3);
        Put(h.folder(), "QV3_2_20.bin", QByteArray::fromHex("0102FF"));
        Put(h.folder(), "QV3Boot_2_20.bin", QByteArray::fromHex("1010"));
        Put(h.folder(), "QV3_3_01.bin", QByteArray::fromHex("05"));
        FirmwareUpdate update(*h.session);
        update.TabSelected();
        UpdateDisplay &d = update.display();
        // QV3_3_01.bin is selected but has no boot loader: the FILE column
        // shows that file, with no boot loader sum.
        QCOMPARE(d.Text("TxtFwSel"), QString("0301"));
        QCOMPARE(d.Text("txtFileCsum"), QString("5"));
        QCOMPARE(d.Text("txtVERQV3FILE"), QString("0301"));
        // The QV3 column shows the byte sum: the single byte 05 gives 5.
        QCOMPARE(d.Text("txtCSUMQV3FWFILE"), QString("5"));
        QCOMPARE(d.Text("txtCSUMQV3BOOTFILE"), QString());

        QVERIFY(update.catalogue().Select("QV3_2_20.bin"));
        QCOMPARE(d.Text("txtVERQV3FILE"), QString("0220"));
        // QV3_2_20.bin holds 01 02 FF, byte sum 1 + 2 + 255 = 258 = 0x102, and its boot loader
        // holds 10 10, byte sum 0x20; word sums would have given 0x0300 and 0x1010.
        QCOMPARE(d.Text("txtCSUMQV3FWFILE"), QString("102"));
        QCOMPARE(d.Text("txtCSUMQV3BOOTFILE"), QString("20"));

        // Back to the file without a boot loader: the FILE column never
        // keeps the sums of the file selected before.
        QVERIFY(update.catalogue().Select("QV3_3_01.bin"));
        QCOMPARE(d.Text("TxtFwSel"), QString("0301"));
        QCOMPARE(d.Text("txtVERQV3FILE"), QString("0301"));
        QCOMPARE(d.Text("txtCSUMQV3FWFILE"), QString("5"));
        QCOMPARE(d.Text("txtCSUMQV3BOOTFILE"), QString());
    }

    void emptyFolderKeepsTexts()
    {
        SimHarness h(SimModel::ZK4500s);
        Put(h.folder(), "ZK4500_1_5.bin", QByteArray::fromHex("0102"));
        FirmwareUpdate update(*h.session);
        update.TabSelected();
        QCOMPARE(update.display().Text("TxtFwSel"), QString("0105"));
        QFile::remove(h.folder() + "/ZK4500_1_5.bin");
        // Listing again after the removal empties the list and sets the index to -1, but TxtFwSel
        // keeps the earlier version.
        update.TabSelected();
        QVERIFY(update.display().LstFirmware().isEmpty());
        QCOMPARE(update.display().ListIndex(), -1);
        QCOMPARE(update.display().Text("TxtFwSel"), QString("0105"));
    }

    // A file gone since the listing shows no sums rather than another file's.
    void vanishedFileShowsNoSums()
    {
        SimHarness h(SimModel::ZK4500s);
        Put(h.folder(), "ZK4500_1_5.bin", QByteArray::fromHex("0102"));
        Put(h.folder(), "ZK4500_1_6.bin", QByteArray::fromHex("0304"));
        FirmwareUpdate update(*h.session);
        update.TabSelected();
        // The last file, which is selected, holds 03 04, word 0x0403.
        QCOMPARE(update.display().Text("txtFileCsum"), QString("403"));
        QFile::remove(h.folder() + "/ZK4500_1_5.bin");
        // Select still accepts the name because it is in the list made before the removal; the
        // version text follows the name, but the sum box is cleared because the file can no longer
        // be read.
        QVERIFY(update.catalogue().Select("ZK4500_1_5.bin"));
        QCOMPARE(update.display().Text("TxtFwSel"), QString("0105"));
        QCOMPARE(update.display().Text("txtFileCsum"), QString());
    }

    void namesOutsideTheListAreRefused()
    {
        SimHarness h(SimModel::ZK4500s);
        Put(h.folder(), "ZK4500_1_5.bin", QByteArray::fromHex("0102"));
        FirmwareUpdate update(*h.session);
        update.TabSelected();
        const QString before = update.catalogue().SendFilePath;
        // A path with a parent step and a name that is not in the list are both refused, and
        // SendFilePath keeps its earlier value.
        QVERIFY(!update.catalogue().Select("../ZK4500_1_5.bin"));
        QVERIFY(!update.catalogue().Select("ZK4500_9_9.bin"));
        QCOMPARE(update.catalogue().SendFilePath, before);
        // PathOf answers only for plain names, joined to the folder.
        QCOMPARE(update.catalogue().PathOf("../x.bin"), QString());
        QCOMPARE(update.catalogue().PathOf("ZK4500_1_5.bin"), h.folder() + "/ZK4500_1_5.bin");
    }

    // The list offers the last file the unit can take, never one its
    // serial number rules out; nothing when there is none.
    void preselectsWhatTheUnitTakes_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("selected");
        const QStringList three{"ZK4500_2_10.bin", "ZK4500_2_19.bin", "ZK4500_2_30.bin"};
        // Serial prefix 35 takes only firmware below 2.20, so 2_19 is the last it may take; prefix
        // 36 takes 2.20 or later, so 2_30; a board 36 with only 2_10 gets no selection.
        QTest::newRow("board 35") << "35012345" << three << "ZK4500_2_19.bin";
        QTest::newRow("board 36") << "36012345" << three << "ZK4500_2_30.bin";
        QTest::newRow("board 36, only old files") << "36012345" << QStringList{"ZK4500_2_10.bin"} << "";
        QTest::newRow("serial not known yet") << "" << three << "ZK4500_2_30.bin";
    }
    void preselectsWhatTheUnitTakes()
    {
        QFETCH(QString, serial);
        QFETCH(QStringList, files);
        SimHarness h(SimModel::ZK4500s, serial.isEmpty() ? QStringList{} : QStringList{"--sim-serial", serial});
        for (const QString &name : files) {
            QFile f(h.folder() + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(100, 'x'));
        }
        // C:22 is sent so that the session holds the unit's serial before the catalogue
        // preselects; the unknown-serial row skips it and gets the last file.
        if (!serial.isEmpty())
            h.session->Command("C:22");
        FirmwareUpdate update(*h.session);
        update.TabSelected();
        QTEST(update.display().SelectedEntry(), "selected");
    }
};

QTEST_MAIN(TestFirmwareCatalogue)
#include "tst_firmware_catalogue.moc"
