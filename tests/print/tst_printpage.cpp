/*
 * Drives PagePrinter with constant sources and a scripted dialog that prints A4 PDFs. It checks
 * where labels and values land on the page, what a cancelled or failed print leaves, when unit
 * info is read first, and the twip geometry of the composed page at two resolutions. It also
 * checks how the unit and PC clock texts come out. Bind gives every printer fixed data and a fixed
 * clock, and init resets the prompt and dialog before each test, naming the PDF after the test and
 * its data row.
 */
#include "print/PagePrinter.h"
#include "print/PicturePage.h"
#include "print/PrintDialog.h"
#include "tests/print/PdfText.h"
#include "tests/support/ScriptedPrompt.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the print dialog: cancel, or a PDF file on A4 paper without margins.
class PdfDialog : public PrintDialog
{
public:
    // With accept false, Exec returns false without touching the printer, as a user's cancel
    // would; asked counts calls either way.
    bool accept = true;
    QString output;
    int asked = 0;
    bool Exec(QPrinter &printer) override
    {
        ++asked;
        if (!accept)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        // A full page on A4 puts PDF coordinates at the paper edge, so centimetres on the page map
        // straight to points at 28.35 pt per cm.
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        return true;
    }
};

// Unlike the command-line test's name, the single-digit field here is 6; the disk-tab row expects
// "Door Close" for it.
const QString DiskName = "36001234 00000017 20240315 14320599 6 001 " + QString("TX-42").leftJustified(20) + " " + QString("Night shift").leftJustified(20) + "CH.jpg";
const QDateTime Now(QDate(2025, 6, 7), QTime(8, 9, 10));
// RowY[i] is the row in cm of Labels[i] and of the i-th expected value; all three lists hold 11
// entries.
const double RowY[] = {18, 18.5, 19, 20, 20.5, 21, 21.5, 22.5, 23, 24, 24.5};
const char *const Labels[] = {"Image Date", "Image Time", "File Number", "Serial Number", "Trigger Type",
                              "Vimbrola Date", "Vimbrola Time", "PC Date", "PC Time", "Taxi Number", "Info String"};

QImage RedPicture()
{
    QImage image(704, 544, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

UnitPageSource UnitTab()
{
    return UnitPageSource{"2024/03/15", "14:32:05", "00000017", "Door Open", "36001234",
                          "2025/06/01 10:11:12", "TX-42", "Night shift", RedPicture()};
}

// Converts twips to pixels through the image's logical DPI, then reports whether any pixel in the
// square of side 2*reach+1 has a gray below 128. Reach 0 tests one pixel; reach 1 tests a 3×3
// block.
bool Dark(const QImage &image, double xTwips, double yTwips, int reach)
{
    const double perPixel = PicturePage::TwipsPerInch / image.logicalDpiX();
    const int x = int(xTwips / perPixel);
    const int y = int(yTwips / perPixel);
    for (int dx = -reach; dx <= reach; ++dx)
        for (int dy = -reach; dy <= reach; ++dy)
            if (qGray(image.pixel(x + dx, y + dy)) < 128)
                return true;
    return false;
}

}

class TestPrintPage : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    ScriptedPrompt m_prompt;
    PdfDialog m_dialog;

    void Bind(PagePrinter &printer)
    {
        printer.SerialText = [] { return QString("36001234"); };
        printer.UnitSource = UnitTab;
        printer.DiskSource = [] { return DiskPageSource{DiskName, RedPicture()}; };
        printer.Clock = [] { return Now; };
    }

private Q_SLOTS:
    void init()
    {
        m_prompt.messages.clear();
        // Assigning a fresh PdfDialog resets accept and asked, which earlier tests may have
        // changed.
        m_dialog = PdfDialog();
        // The data tag in the name keeps each row's PDF separate.
        m_dialog.output = m_dir.filePath(QString("%1-%2.pdf").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
    }

    void pageOnPaper_data()
    {
        QTest::addColumn<bool>("fromDisk");
        QTest::addColumn<QStringList>("values");
        // The expected PC texts come from the same formatters the page uses, so whatever locale
        // format they produce matches.
        const QString pcDate = PageValues::PcDateText(Now);
        const QString pcTime = PageValues::PcTimeText(Now);
        // On the disk tab the unit's clock fields show dashes. The unit tab splits "2025/06/01
        // 10:11:12" at its blank into date and time.
        QTest::newRow("disk tab") << true
            << QStringList{"15/03/2024", "14:32:05", "00000017", "36001234", "Door Close", "- - - - - - - -",
                           "- - - - - - - -", pcDate, pcTime, "TX-42", "Night shift"};
        QTest::newRow("unit tab") << false
            << QStringList{"2024/03/15", "14:32:05", "00000017", "36001234", "Door Open", "2025/06/01",
                           "10:11:12", pcDate, pcTime, "TX-42", "Night shift"};
    }
    // Every text stands where it belongs: label at 5 cm, value at 8 cm.
    void pageOnPaper()
    {
        QFETCH(bool, fromDisk);
        QFETCH(QStringList, values);
        PagePrinter printer(m_prompt, m_dialog);
        Bind(printer);
        QVERIFY(printer.PrintPicturePage(fromDisk));
        QCOMPARE(m_dialog.asked, 1);
        QVERIFY(m_prompt.messages.isEmpty());
        QString error;
        const QList<PdfWord> words = PdfWords(m_dialog.output, &error);
        QVERIFY2(!words.isEmpty(), qPrintable(error));

        // Passes if any occurrence has its top-left within 1 pt of the target on both axes. On
        // failure it lists every word within 10 pt vertically, to show where the text went
        // instead.
        auto verifyAt = [&](const QString &text, double xCm, double yCm) {
            const QList<QRectF> boxes = FindPhrase(words, text);
            bool placed = false;
            for (const QRectF &box : boxes)
                placed = placed || (qAbs(box.left() - xCm * PointsPerCm) < 1 && qAbs(box.top() - yCm * PointsPerCm) < 1);
            QString near;
            for (const PdfWord &w : words)
                if (qAbs(w.box.top() - yCm * PointsPerCm) < 10)
                    near += QString(" %1@(%2,%3)").arg(w.text).arg(w.box.left()).arg(w.box.top());
            QVERIFY2(placed, qPrintable(QString("\"%1\" not at (%2, %3) cm; near:%4").arg(text).arg(xCm).arg(yCm).arg(near)));
        };
        verifyAt("Zelkan 4500", 7, 0.7);
        // No label runs into its value.
        for (const PdfWord &w : words) {
            // Words below 17 cm that start left of 8 cm are labels; each must end before 8 cm,
            // where values begin.
            if (w.box.top() > 17 * PointsPerCm && w.box.left() < 8 * PointsPerCm)
                QVERIFY2(w.box.right() < 8 * PointsPerCm, qPrintable(w.text));
        }
        for (int i = 0; i < 11; ++i) {
            verifyAt(Labels[i], 5, RowY[i]);
            verifyAt(values.at(i), 8, RowY[i]);
        }
    }

    void cancelKeepsPreview()
    {
        m_dialog.accept = false;
        PagePrinter printer(m_prompt, m_dialog);
        Bind(printer);
        QImage expected = PicturePage::NewPreview();
        // The expected page is composed independently from the same name, picture and clock.
        QVERIFY(PicturePage::Compose(expected, PageValues::FromDisk(DiskName, RedPicture(), Now)));
        QVERIFY(!printer.PrintPicturePage(true));
        QCOMPARE(m_dialog.asked, 1);
        QVERIFY(!QFile::exists(m_dialog.output));
        QVERIFY(m_prompt.messages.isEmpty());
        // A cancelled print still leaves the composed page in PrinterDisplay, which the next check
        // shows differs from a blank preview.
        QCOMPARE(printer.PrinterDisplay(), expected);
        QVERIFY(printer.PrinterDisplay() != PicturePage::NewPreview());
    }

    void printerErrorIsReported()
    {
        // The folder does not exist, so writing fails and exactly one message must name the
        // failure.
        m_dialog.output = m_dir.filePath("no-such-folder/page.pdf");
        PagePrinter printer(m_prompt, m_dialog);
        Bind(printer);
        QVERIFY(!printer.PrintPicturePage(true));
        QCOMPARE(m_prompt.messages.size(), 1);
        QVERIFY(m_prompt.messages.first().contains("could not be printed"));
    }

    void readsUnitInfoFirst_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("read");
        // A blank serial or "No USB" triggers one ReadUnitInfo, which sets the serial to 36005678;
        // a known serial skips the read and keeps its value.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("no unit") << "No USB" << true;
        QTest::newRow("known unit") << "36001234" << false;
    }
    void readsUnitInfoFirst()
    {
        QFETCH(QString, serial);
        QFETCH(bool, read);
        m_dialog.accept = false;
        PagePrinter printer(m_prompt, m_dialog);
        Bind(printer);
        // serial is captured by reference, so ReadUnitInfo's change shows through both SerialText
        // and UnitSource.
        printer.SerialText = [&] { return serial; };
        int reads = 0;
        printer.ReadUnitInfo = [&] { ++reads; serial = "36005678"; };
        printer.UnitSource = [&] { UnitPageSource unit = UnitTab(); unit.TxtSerNO = serial; return unit; };
        // The dialog refuses, so the result is ignored; only the values gathered before the dialog
        // are checked.
        printer.PrintPicturePage(false);
        QCOMPARE(reads, read ? 1 : 0);
        QCOMPARE(printer.Values().SerialNumber, read ? QString("36005678") : serial);
    }

    // Picture, underlines and frames land at their twips on any surface.
    void geometry_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("preview") << 96;
        QTest::newRow("300 dpi") << 300;
    }
    void geometry()
    {
        QFETCH(int, dpi);
        // An 11220×16230 twip page in pixels: 748×1082 at 96 dpi, and 2337×3381 at 300 dpi after
        // integer division truncates.
        QImage page(11220 * dpi / 1440, 16230 * dpi / 1440, QImage::Format_RGB32);
        // Rounded dots per metre, for example 3780 at 96 dpi, make the image report dpi back, so
        // Dark converts with the same scale.
        page.setDotsPerMeterX(qRound(dpi / 0.0254));
        page.setDotsPerMeterY(qRound(dpi / 0.0254));
        QVERIFY(PicturePage::Compose(page, PageValues::FromDisk(DiskName, RedPicture(), Now)));
        const double cm = PicturePage::TwipsPerCm;
        // Gives 15 twips per pixel at 96 dpi and 4.8 at 300 dpi.
        const double perPixel = 1440.0 / dpi;
        // The picture: 396.9 to 10956.9 across, 1024 to 9184 down.
        auto colour = [&](double x, double y) { return QColor(page.pixel(int(x / perPixel), int(y / perPixel))); };
        // Points just inside each picture edge must be red and points just outside white. For
        // example, 430 lies inside the left edge at 396.9, while 360 lies outside it.
        QCOMPARE(colour(5000, 5000), QColor(Qt::red));
        QCOMPARE(colour(430, 1060), QColor(Qt::red));
        QCOMPARE(colour(10920, 9150), QColor(Qt::red));
        QCOMPARE(colour(360, 5000), QColor(Qt::white));
        QCOMPARE(colour(11000, 5000), QColor(Qt::white));
        QCOMPARE(colour(5000, 980), QColor(Qt::white));
        QCOMPARE(colour(5000, 9230), QColor(Qt::white));
        // Title underlines from 7 to 13.86 cm at 1.5 and 1.55 cm.
        QVERIFY(Dark(page, 10 * cm, 1.5 * cm, 1));
        QVERIFY(Dark(page, 10 * cm, 1.55 * cm, 1));
        // 6.8 cm and 14.1 cm lie beyond the ends of the underlines.
        QVERIFY(!Dark(page, 6.8 * cm, 1.52 * cm, 1));
        QVERIFY(!Dark(page, 14.1 * cm, 1.52 * cm, 1));
        // Outer frame (4.375, 17.375)-(16.125, 25.625), inner (4.5, 17.5)-(16, 25.5).
        for (double y : {17.8, 19.7, 25.2}) {
            QVERIFY(Dark(page, 4.375 * cm, y * cm, 1));
            // 4.4375 cm is midway between the two frame lines. With reach 0, only that one pixel
            // is tested, because the 0.125 cm gap is under five pixels at 96 dpi.
            QVERIFY(!Dark(page, 4.4375 * cm, y * cm, 0));
            QVERIFY(Dark(page, 4.5 * cm, y * cm, 1));
            QVERIFY(Dark(page, 16 * cm, y * cm, 1));
            QVERIFY(!Dark(page, 16.0625 * cm, y * cm, 0));
            QVERIFY(Dark(page, 16.125 * cm, y * cm, 1));
        }
        for (double x : {4.6, 10.0, 15.9}) {
            QVERIFY(Dark(page, x * cm, 17.375 * cm, 1));
            QVERIFY(Dark(page, x * cm, 17.5 * cm, 1));
            QVERIFY(!Dark(page, x * cm, 17.4375 * cm, 0));
            QVERIFY(Dark(page, x * cm, 25.5 * cm, 1));
            QVERIFY(Dark(page, x * cm, 25.625 * cm, 1));
            QVERIFY(!Dark(page, x * cm, 25.5625 * cm, 0));
        }
        // Points outside the outer frame on either side must stay light.
        QVERIFY(!Dark(page, 3.9 * cm, 20 * cm, 1));
        QVERIFY(!Dark(page, 16.5 * cm, 20 * cm, 1));
    }

    // The unit's clock splits at its blank, whatever the length of its year.
    void unitClockParts_data()
    {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::newRow("two-digit year") << "13/12/26 06:01:02" << "13/12/26" << "06:01:02";
        QTest::newRow("four-digit year") << "2025/06/01 10:11:12" << "2025/06/01" << "10:11:12";
        QTest::newRow("blanks around") << " 13/12/26 06:01:02 " << "13/12/26" << "06:01:02";
        // Without a blank, the date is the first 10 characters and the time the last 8, so the two
        // overlap in a 14-character text.
        QTest::newRow("no blank") << "20250601101112" << "2025060110" << "01101112";
        QTest::newRow("unknown") << "" << "" << "";
    }
    void unitClockParts()
    {
        QFETCH(QString, clock);
        QFETCH(QString, date);
        QFETCH(QString, time);
        UnitPageSource unit = UnitTab();
        unit.TxtTimeDate = clock;
        const PageValues page = PageValues::FromUnit(unit, Now);
        QCOMPARE(page.UnitDate, date);
        QCOMPARE(page.UnitTime, time);
    }

    void pcClockTexts()
    {
        const QString time = PageValues::PcTimeText(Now);
        // Only the figures are checked, so the time passes with or without a leading zero or extra
        // text; the date only has to be non-empty.
        QVERIFY2(time.contains("8:09:10"), qPrintable(time));
        QVERIFY2(!PageValues::PcDateText(Now).isEmpty(), "no PC date");
    }
};

QTEST_MAIN(TestPrintPage)
#include "tst_printpage.moc"
