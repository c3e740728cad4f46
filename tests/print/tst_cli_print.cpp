/*
 * Runs the command-line print-page command and checks both the PDF it writes and the exit codes it
 * refuses with. initTestCase writes a valid JPEG named in the disk-picture layout and a
 * damaged.jpg that holds no image. Both live in a temporary folder that outlasts every test and is
 * passed with --folder.
 */
#include "tests/print/PdfText.h"
#include "tests/support/CliRunner.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// print-page runs without any unit: no --simulate, whatever is on the bus.
class TestCliPrint : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by initTestCase; refusals substitutes it for the "PICTURE" placeholder.
    QString m_picture;

private Q_SLOTS:
    void initTestCase()
    {
        QImage image(704, 544, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // The two texts are padded to 20 characters each. writesDiskPage expects this name's
        // serial, file number, date and time to reappear on the page, the date as 15/03/2024 and
        // the time as 14:32:05.
        m_picture = m_dir.filePath("36001234 00000017 20240315 14320599 8 001 " + QString("TX-42").leftJustified(20) + " "
                                    + QString("Night shift").leftJustified(20) + "CH.jpg");
        QVERIFY(image.save(m_picture, "JPG"));
        QFile bad(m_dir.filePath("damaged.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
    }

    void writesDiskPage()
    {
        const QString pdf = m_dir.filePath("page.pdf");
        const CliResult r = RunCli({"--folder", m_dir.path(), "print-page", m_picture, "--pdf", pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QString error;
        const QList<PdfWord> words = PdfWords(pdf, &error);
        QVERIFY2(!words.isEmpty(), qPrintable(error));
        // The dashes match eight separate "-" words, because FindPhrase splits on blanks.
        for (const char *text : {"Zelkan 4500", "15/03/2024", "14:32:05", "00000017", "36001234", "Toplight ON",
                                 "- - - - - - - -", "TX-42", "Night shift"})
            QVERIFY2(!FindPhrase(words, text).isEmpty(), text);
        const QList<QRectF> date = FindPhrase(words, "15/03/2024");
        // 8 cm is 226.8 pt at 28.35 pt per cm. The date must start within 1.5 pt of it across and
        // within 2.5 pt of 18 cm down.
        QVERIFY(qAbs(date.first().left() - 8 * PointsPerCm) < 1.5);
        QVERIFY(qAbs(date.first().top() - 18 * PointsPerCm) < 2.5);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Missing arguments give exit code 2; failures while reading or writing give 1.
        QTest::newRow("no pdf") << QStringList{"print-page", "x.jpg"} << 2;
        QTest::newRow("no picture") << QStringList{"print-page", "--pdf", "out.pdf"} << 2;
        QTest::newRow("missing picture") << QStringList{"print-page", "gone.jpg", "--pdf", "out.pdf"} << 1;
        QTest::newRow("damaged picture") << QStringList{"print-page", "damaged.jpg", "--pdf", "out.pdf"} << 1;
        // "no-folder" does not exist in the temporary folder, so the PDF cannot be created there.
        QTest::newRow("unwritable pdf") << QStringList{"print-page", "PICTURE", "--pdf", "no-folder/out.pdf"} << 1;
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        // Any argument with a dot, such as "x.jpg" or "out.pdf", becomes a path in the temporary
        // folder. "print-page" and "--pdf" contain none and stay as they are.
        for (QString &arg : args) {
            if (arg == "PICTURE")
                arg = m_picture;
            else if (arg.contains('.'))
                arg = m_dir.filePath(arg);
        }
        const CliResult r = RunCli(QStringList{"--folder", m_dir.path()} + args);
        QTEST(r.exitCode, "exitCode");
        // For the unwritable row this checks the folder's out.pdf, not that row's own target.
        QVERIFY(!QFile::exists(m_dir.filePath("out.pdf")));
    }
};

QTEST_GUILESS_MAIN(TestCliPrint)
#include "tst_cli_print.moc"
