/*
 * Prints one picture page, either from disk or from the unit tab. Before composing the page it
 * clears the on-screen preview device, so the preview shows the same values that go to paper. The
 * callbacks for serial, clock and page sources are optional: a missing source gives a
 * default-built one. The audit line is written only after a successful print.
 */
#include "print/PagePrinter.h"

#include "device/AuditLog.h"
#include "device/Prompt.h"
#include "print/PicturePage.h"
#include "print/PrintDialog.h"
#include "resources/StringTable.h"

#include <QPainter>
#include <QPrinter>

PagePrinter::PagePrinter(Prompt &prompt, PrintDialog &dialog, QObject *parent)
    : QObject(parent)
    , m_prompt(prompt)
    , m_dialog(dialog)
    , m_preview(PicturePage::NewPreview())
{
}

bool PagePrinter::PrintPicturePage(bool FromDisk)
{
    QPaintDevice *display = PrinterDisplayDevice();
    {
        QPainter clear(display);
        clear.fillRect(QRect(0, 0, display->width(), display->height()), Qt::white);
    }

    const QString serial = SerialText ? SerialText() : QString();
    // With no serial shown, or the "No USB" text, the unit info is read first. This is done before
    // the page values are taken.
    if ((serial.isEmpty() || serial == QLatin1String("No USB")) && ReadUnitInfo)
        ReadUnitInfo();

    const QDateTime now = Clock();
    QString file;
    QString sha;
    if (FromDisk) {
        const DiskPageSource disk = DiskSource ? DiskSource() : DiskPageSource();
        m_values = PageValues::FromDisk(disk.File1, disk.Image2, now);
        m_values.HashText = PageValues::HashTextOf(disk.Sha256);
        file = disk.File1;
        sha = disk.Sha256;
    } else {
        UnitPageSource unit = UnitSource ? UnitSource() : UnitPageSource();
        // A page pressed on the unit tab replaces the current unit's picture fields. The other
        // fields of UnitSource are kept.
        if (m_pressed) {
            const UnitPageSource &p = *m_pressed;
            unit.TxtCopyDate = p.TxtCopyDate;
            unit.TxtCopyTime = p.TxtCopyTime;
            unit.TxtCopyName = p.TxtCopyName;
            unit.TxtCopyTrigType = p.TxtCopyTrigType;
            unit.Image1 = p.Image1;
            unit.FileName = p.FileName;
            unit.Sha256 = p.Sha256;
        }
        m_values = PageValues::FromUnit(unit, now);
        file = unit.FileName;
        sha = unit.Sha256;
    }
    PicturePage::Compose(*display, m_values);
    emit previewChanged();

    const bool printed = PrintOnPaper();
    if (printed && Audit)
        Audit->Record(QString::fromLatin1(AuditLog::Printed), file, sha,
                      FromDisk ? QStringLiteral("from disk") : QStringLiteral("from unit tab"));
    return printed;
}

// m_pressed points at the caller's object only for the length of this call and is cleared before
// returning.
bool PagePrinter::PrintUnitPage(const UnitPageSource &pressed)
{
    m_pressed = &pressed;
    const bool printed = PrintPicturePage(false);
    m_pressed = nullptr;
    return printed;
}

bool PagePrinter::PrintOnPaper()
{
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled dialog returns false with no message and no audit line.
    if (!m_dialog.Exec(printer))
        return false;

    QPainter painter;
    if (!painter.begin(&printer)) {
        m_prompt.Message(Txt(892)
                             .arg(printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName()));
        return false;
    }
    PicturePage::UseTwips(painter);
    PicturePage::Draw(painter, m_values);
    // A painter that ended badly or a printer left in the error state both count as a failed
    // print.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        m_prompt.Message(Txt(893));
        return false;
    }
    return true;
}
