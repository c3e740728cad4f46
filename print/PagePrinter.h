#pragma once

#include "print/PageValues.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <functional>

class AuditLog;
class PrintDialog;
class Prompt;
class QPaintDevice;

// What the Disk tab shows: the chosen file's name (File1) and its picture.
struct DiskPageSource
{
    QString File1;
    QImage Image2;
    // The file's SHA-256 as it is now.
    QString Sha256{};
};

// "Print" of the Unit and Disk tabs: composes the page on the preview
// surface (PrinterDisplay), asks for a printer and draws the same page on it.
// The window fills in where the values come from.
class PagePrinter : public QObject
{
    Q_OBJECT
public:
    PagePrinter(Prompt &prompt, PrintDialog &dialog, QObject *parent = nullptr);

    // The Information tab's serial number box, and the readout that fills
    // it when it is empty or says "No USB".
    std::function<QString()> SerialText;
    std::function<void()> ReadUnitInfo;
    std::function<UnitPageSource()> UnitSource;
    std::function<DiskPageSource()> DiskSource;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // Where a printed page is recorded; none when no audit log is kept.
    AuditLog *Audit = nullptr;

    // The preview surface: the window may hand its own; by default an image
    // of the preview window's size that previewChanged() announces.
    void SetPrinterDisplay(QPaintDevice *device) { m_display = device; }
    QPaintDevice *PrinterDisplayDevice() { return m_display ? m_display : &m_preview; }
    const QImage &PrinterDisplay() const { return m_preview; }

    // True when the page was sent to the printer; false when the operator
    // cancelled or the printer failed (which is reported).
    bool PrintPicturePage(bool FromDisk);
    // The Unit tab's page of the picture that was shown when Print was
    // pressed (the print may have waited its turn behind other work, and
    // the tab may show another picture by now); the unit's own values are
    // those known when it prints.
    bool PrintUnitPage(const UnitPageSource &pressed);

    // The values of the last composed page.
    const PageValues &Values() const { return m_values; }

Q_SIGNALS:
    void previewChanged();

private:
    bool PrintOnPaper();

    Prompt &m_prompt;
    PrintDialog &m_dialog;
    QPaintDevice *m_display = nullptr;
    QImage m_preview;
    PageValues m_values;
    const UnitPageSource *m_pressed = nullptr;
};
