/*
 * Table tests for the two parsers of a QV3 picture fetch: turning the size answer into a byte
 * count, and appending one data block from a reply buffer.
 */
#include "pictures/PictureBlocks.h"

#include <QTest>

// A QV3's picture in command replies: the size answer and the data blocks.
class TestPictureBlocks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sizeFromAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<qint64>("size");
        // Six hex digits in either case are read as the size and anything after them is ignored;
        // five digits, a sign, a 0x prefix, a failure text or empty text all give -1.
        QTest::newRow("size") << "00A1F3" << qint64(0xA1F3);
        QTest::newRow("lower case, more after") << "0a1f3b 1" << qint64(0xA1F3B);
        QTest::newRow("largest") << "FFFFFF" << qint64(0xFFFFFF);
        QTest::newRow("failed") << "FAIL" << qint64(-1);
        QTest::newRow("five digits") << "A1F3B" << qint64(-1);
        QTest::newRow("sign") << "-00001" << qint64(-1);
        QTest::newRow("hex prefix") << "0x1234" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void sizeFromAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(qint64, size);
        QCOMPARE(PictureBlocks::SizeFromAnswer(answer), size);
    }

    void takeBlock_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<int>("rxCount");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("taken");
        // rxCount is the 9 bytes ahead of the data plus what arrived; a block is taken only when
        // the reply is 0000 and the count covers 9 + n, so 9 + 511 for a 512-byte block is
        // refused, while 9 alone with n 0 is an empty last block.
        QTest::newRow("whole block") << "0000" << 600 << 9 + 512 << 512 << true;
        QTest::newRow("last, short") << "0000" << 600 << 9 + 100 << 100 << true;
        QTest::newRow("last, empty") << "0000" << 600 << 9 << 0 << true;
        QTest::newRow("cut off") << "0000" << 600 << 9 + 511 << 512 << false;
        QTest::newRow("failed") << "FAIL" << 600 << 9 + 512 << 512 << false;
        QTest::newRow("unit gone") << "No USB" << 600 << 9 + 512 << 512 << false;
        // A count left from a longer earlier reply over a smaller buffer.
        QTest::newRow("count beyond the buffer") << "0000" << 100 << 9 + 512 << 512 << false;
    }
    void takeBlock()
    {
        QFETCH(QString, reply);
        QFETCH(int, bufferSize);
        QFETCH(int, rxCount);
        QFETCH(int, n);
        QFETCH(bool, taken);
        QByteArray rx(bufferSize, '\0');
        // A varied byte pattern, so a block taken from the wrong offset would not match.
        for (int i = 0; i < bufferSize; ++i)
            rx[i] = char(i * 7);
        QByteArray data("head");
        QCOMPARE(PictureBlocks::TakeBlock(reply, rx, rxCount, n, &data), taken);
        // On success exactly n bytes from DataAt follow what data already held; on refusal data
        // keeps only its earlier contents.
        QCOMPARE(data, taken ? "head" + rx.mid(PictureBlocks::DataAt, n) : QByteArray("head"));
    }
};

QTEST_GUILESS_MAIN(TestPictureBlocks)
#include "tst_pictureblocks.moc"
