/*
 * Drives the erase, configuration, firmware and print code against a simulated unit or a PDF
 * dialog, and checks that each writes its own audit line. Attach gives the log a fixed unit stamp
 * and hooks it into the harness session, so the code under test records there. Lines reads the
 * file back as lists of tab-separated fields, and each test checks the event name in field 1 and
 * the fields that event fills.
 */
#include "config/ConfigCore.h"
#include "device/AuditLog.h"
#include "firmware/FirmwareUpdate.h"
#include "print/PagePrinter.h"
#include "print/PrintDialog.h"
#include "tests/firmware/FirmwareFixture.h"
#include "tests/support/SimHarness.h"

#include <QFile>
#include <QCryptographicHash>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A print dialog that shows nothing: with accept false it reports a cancel, otherwise it sends the
// page to a PDF file at output.
class PdfDialog : public PrintDialog
{
public:
    bool accept = true;
    QString output;
    bool Exec(QPrinter &printer) override
    {
        if (!accept)
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return true;
    }
};

// Skips empty lines and splits each remaining line into its fields.
QList<QList<QByteArray>> Lines(const AuditLog &log)
{
    QFile f(log.Path());
    QList<QList<QByteArray>> lines;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                lines << line.split('\t');
    return lines;
}

}

// The audit log's events outside the picture download: erase, configuration
// written, firmware loaded, page printed; each with the unit as shown.
class TestEvidenceEvents : public QObject
{
    Q_OBJECT

private:
    // The fixed stamp makes fields 3 and 4 predictable, and setting the session's Audit routes the
    // session's events into this log.
    static void Attach(SimHarness &h, AuditLog &log)
    {
        log.UnitShown = [] { return AuditStamp{"35012345", "05/03/24 09:05:00"}; };
        h.session->Audit = &log;
    }

private Q_SLOTS:
    void erase()
    {
        SimHarness h(SimModel::ZK4500s);
        AuditLog log(h.folder());
        Attach(h, log);
        ConfigCore core(*h.session, h.prompt, h.folder());
        // The first CmdFormatClick gets No and the second gets Yes.
        h.prompt.answers = {false, true};
        QVERIFY(!core.housekeeping().CmdFormatClick().confirmed);
        QCOMPARE(Lines(log).size(), 0);  // answered No: nothing erased
        QVERIFY(core.housekeeping().CmdFormatClick().confirmed);
        // The confirmed format and CommissionFormat each log an erase, which gives two lines.
        QVERIFY(core.housekeeping().CommissionFormat().confirmed);
        const auto lines = Lines(log);
        QCOMPARE(lines.size(), 2);
        for (const auto &f : lines) {
            QCOMPARE(f.at(1), QByteArray(AuditLog::Erased));
            QCOMPARE(f.at(3), QByteArray("35012345"));
            QCOMPARE(f.at(4), QByteArray("05/03/24 09:05:00"));
        }
    }

    void configurationWritten()
    {
        // The simulated taxi number contains a tab, which must be escaped as \t in the note field.
        SimHarness h(SimModel::ZK4500s, {"--sim-taxi", "TX\t12"});
        AuditLog log(h.folder());
        Attach(h, log);
        ConfigCore core(*h.session, h.prompt, h.folder());
        core.exchange().ReadUnitConfig();
        core.exchange().WriteUnitConfig();
        const auto lines = Lines(log);
        QCOMPARE(lines.size(), 1);
        // The unit's own taxi number cannot add a field.
        QCOMPARE(lines.at(0).size(), 9);
        QCOMPARE(lines.at(0).at(1), QByteArray(AuditLog::ConfigWritten));
        QVERIFY(lines.at(0).at(7).contains("TX\\t12"));
    }

    void firmwareLoaded()
    {
        SimHarness h(SimModel::ZK4500s);
        AuditLog log(h.folder());
        Attach(h, log);
        const QByteArray image = FirmwareFixture::ImageWithFullSums(256 * 1024, 7, "0210");
        QVERIFY(FirmwareFixture::Write(h.folder() + "/ZK4500_2_10.bin", image));
        FirmwareUpdate update(*h.session);
        // One-second timeouts keep a stalled load from holding up the test for long.
        update.flash().ProgressTimeoutMs = 1000;
        update.flash().FirstReportTimeoutMs = 1000;
        update.TabSelected();
        update.catalogue().Select("ZK4500_2_10.bin");
        const FirmwareUpdate::LoadResult result = update.LoadSelected();
        QVERIFY2(result == FirmwareUpdate::LoadResult::Complete, qPrintable(h.prompt.messages.join('|') + update.display().ProgState()));
        const auto lines = Lines(log);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).at(1), QByteArray(AuditLog::FirmwareLoaded));
        // Field 5 holds the firmware file name, and field 6 the SHA-256 hex digest of the image
        // bytes.
        QCOMPARE(lines.at(0).at(5), QByteArray("ZK4500_2_10.bin"));
        QCOMPARE(lines.at(0).at(6), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    }

    void printed()
    {
        QTemporaryDir dir;
        ScriptedPrompt prompt;
        AuditLog log(dir.path());
        PdfDialog dialog;
        dialog.output = dir.filePath("page.pdf");
        PagePrinter printer(prompt, dialog);
        printer.Audit = &log;
        const QString sha = QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex());
        // The disk source returns a name, an empty image and the SHA-256 of "x".
        printer.DiskSource = [&] { return DiskPageSource{"36001234 00000017 20240315 14320599 6 001 x.jpg", QImage(), sha}; };
        dialog.accept = false;
        // A cancelled dialog makes the print return false and writes no line.
        QVERIFY(!printer.PrintPicturePage(true));
        QCOMPARE(Lines(log).size(), 0);
        // The page carries the hash's first 16 digits even when not printed.
        QCOMPARE(printer.Values().HashText, "SHA-256 " + sha.left(16));
        dialog.accept = true;
        // PrintPicturePage(true) takes its page from DiskSource; false takes it from UnitSource,
        // as below.
        QVERIFY(printer.PrintPicturePage(true));
        const auto lines = Lines(log);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.at(0).at(1), QByteArray(AuditLog::Printed));
        // The log keeps the full 64-digit hash, while the page shows only its first 16 digits.
        QCOMPARE(QString::fromLatin1(lines.at(0).at(6)), sha);

        // From the Unit tab: the hash of the picture on show.
        printer.UnitSource = [&] {
            UnitPageSource unit;
            unit.FileName = "y.jpg";
            unit.Sha256 = sha;
            return unit;
        };
        QVERIFY(printer.PrintPicturePage(false));
        QCOMPARE(printer.Values().HashText, "SHA-256 " + sha.left(16));
        QCOMPARE(Lines(log).size(), 2);
        // Field 5 takes the file name from the unit source.
        QCOMPARE(Lines(log).at(1).at(5), QByteArray("y.jpg"));
    }
};

QTEST_MAIN(TestEvidenceEvents)
#include "tst_evidence_events.moc"
