/*
 * Draws the evidence PDF in twips on A4 paper with no page margins. First come the printed pages
 * of each exported picture, with a red band and footer on any marked one. A red banner goes on the
 * very first page when the copied log does not hold. Then SummaryWriter flows the summary lines
 * down the pages, starting a new page when a line would pass the bottom margin.
 */
#include "print/EvidencePdf.h"

#include "device/AuditLog.h"
#include "pictures/disk/DiskPictureName.h"
#include "print/PageValues.h"
#include "print/PicturePage.h"
#include "resources/StringTable.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

namespace {

// A4 in twips.
constexpr double PageWidth = 11906;
constexpr double PageHeight = 16838;
constexpr double Margin = 1134;  // 2 cm

void SetFont(QPainter &painter, int points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    // Hashes and names are copied out of the page: no ligature may stand
    // for two of their letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Under a twips painter one point is 20 twips, so 10 points gives a pixel size of 200.
    font.setPixelSize(points * 20);
    font.setBold(bold);
    painter.setFont(font);
}

// Across the picture and again at the foot of the page, in red, so that no
// one takes the page for that of an unchanged picture.
void DrawMark(QPainter &painter, const QString &mark, const QString &all)
{
    painter.save();
    painter.setPen(QPen(QColor(255, 0, 0), 60));
    SetFont(painter, 48, true);
    // The band's text is only the first mark. The footer names every mark.
    const QRectF band(0.7 * PicturePage::TwipsPerCm, 4000, 10560, 1500);
    painter.fillRect(band, QColor(255, 255, 255, 200));
    painter.drawRect(band);
    painter.drawText(band, Qt::AlignCenter, mark);
    SetFont(painter, 11, true);
    painter.drawText(QRectF(Margin, PageHeight - 1500, PageWidth - 2 * Margin, 900), Qt::AlignHCenter | Qt::TextWordWrap,
                     Txt(919).arg(all));
    painter.restore();
}

// Writes the summary from the top of the current page on, starting new
// pages as needed.
class SummaryWriter
{
public:
    SummaryWriter(QPainter &painter, QPdfWriter &writer) : m_painter(painter), m_writer(writer) {}

    void Text(const QString &text, int points = 10, bool bold = false, const QColor &colour = Qt::black)
    {
        SetFont(m_painter, points, bold);
        const QRectF width(Margin, 0, PageWidth - 2 * Margin, PageHeight);
        // Each line is measured against the full text width first, so the page break can be
        // decided before anything is drawn.
        const QRectF needed = m_painter.boundingRect(width, Qt::TextWrapAnywhere, text);
        if (m_y + needed.height() > PageHeight - Margin) {
            m_writer.newPage();
            m_y = Margin;
        }
        m_painter.setPen(colour);
        m_painter.drawText(QRectF(Margin, m_y, needed.width() + 1, needed.height()), Qt::TextWrapAnywhere, text);
        // Lines are spaced 60 twips apart.
        m_y += needed.height() + 60;
    }
    void Space(double twips) { m_y += twips; }

private:
    QPainter &m_painter;
    QPdfWriter &m_writer;
    double m_y = Margin;
};

}

bool EvidencePdf::Write(const QString &path, const Summary &summary, QString *error)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Vimbrola"));
    writer.setTitle(Txt(920));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = Txt(921).arg(path);
        return false;
    }
    PicturePage::UseTwips(painter);

    // A log that does not hold is told before anything else, at the top of
    // the first page.
    const bool logHolds = summary.check.Holds();
    // The banner is painted after the page's content, so it lies on top of the picture page rather
    // than under it.
    auto logBanner = [&] {
        if (logHolds)
            return;
        painter.save();
        SetFont(painter, 11, true);
        painter.setPen(QColor(255, 0, 0));
        painter.fillRect(QRectF(Margin / 2, 150, PageWidth - Margin, 700), QColor(255, 255, 255));
        painter.drawText(QRectF(Margin / 2, 150, PageWidth - Margin, 700), Qt::AlignCenter | Qt::TextWordWrap,
                         Txt(922)
                             .arg(summary.check.ok ? Txt(923) : summary.check.problem));
        painter.restore();
    };
    bool first = true;
    for (const ExportedPicture &picture : summary.pictures) {
        // Missing pictures get no page here. They appear only in the summary list.
        if (!picture.exported())
            continue;
        QImage image;
        image.load(picture.source);
        PageValues values = PageValues::FromDisk(picture.name, image, summary.when);
        values.HashText = PageValues::HashTextOf(picture.actual);
        PicturePage::Draw(painter, values);
        // An unverified picture's page carries its marks so it cannot pass for one of an unchanged
        // picture.
        if (!picture.Mark().isEmpty())
            DrawMark(painter, picture.Mark().section(QStringLiteral(", "), 0, 0), picture.Mark());
        if (first)
            logBanner();
        first = false;
        // Each picture page ends with newPage, so the summary always starts on a page of its own.
        writer.newPage();
    }
    // Without any exported picture, the banner goes on the summary's first page instead.
    if (first)
        logBanner();

    SummaryWriter out(painter, writer);
    out.Text(Txt(920), 18, true);
    out.Text(Txt(924)
                 .arg(AuditLog::TimeText(summary.when), summary.user,
                      summary.workstation.isEmpty() ? QString() : Txt(925).arg(summary.workstation)));
    out.Text(Txt(926).arg(summary.folder));
    out.Text(Txt(927).arg(summary.serials.join(QStringLiteral(", "))));
    out.Text(Txt(928).arg(summary.head.Describe()), 10, true);
    if (logHolds) {
        out.Text(Txt(929).arg(summary.check.firstChained));
    } else {
        out.Text(Txt(930), 10, true, QColor(255, 0, 0));
        const QStringList problems = summary.check.ok ? QStringList{Txt(923)}
                                                      : summary.check.Describe();
        for (const QString &problem : problems)
            out.Text(problem.trimmed(), 9, false, QColor(255, 0, 0));
    }
    int modified = 0;
    int problems = 0;
    // These counts follow the same rules as EvidenceExport's ModifiedCount and ProblemCount, but
    // they are taken from the summary's own list.
    for (const ExportedPicture &picture : summary.pictures) {
        modified += picture.state == ExportedPicture::State::Modified ? 1 : 0;
        problems += picture.state == ExportedPicture::State::Verified ? 0 : 1;
    }
    out.Text(Txt(931)
                 .arg(summary.pictures.size())
                 .arg(modified)
                 .arg(problems),
             10, problems > 0, problems > 0 ? QColor(255, 0, 0) : QColor(Qt::black));
    out.Space(200);
    int number = 0;
    for (const ExportedPicture &picture : summary.pictures) {
        out.Text(QStringLiteral("%1. %2").arg(++number).arg(picture.name), 10, true);
        if (!picture.exported())
            out.Text(Txt(932).arg(picture.error), 9);
        else
            out.Text(Txt(933).arg(picture.actual), 9);
        out.Text(Txt(934)
                     .arg(picture.check.logged.isEmpty() ? Txt(935) : picture.check.logged), 9);
        out.Text(Txt(936)
                     .arg(picture.check.manifest.isEmpty() ? Txt(937) : picture.check.manifest), 9);
        if (!picture.Mark().isEmpty())
            out.Text(picture.Mark(), 12, true, QColor(255, 0, 0));
        out.Space(120);
    }
    // A PDF that ends up empty on disk counts as failure even when the painter ended without
    // error.
    if (!painter.end() || !QFileInfo(path).size()) {
        *error = Txt(938).arg(path);
        return false;
    }
    return true;
}
