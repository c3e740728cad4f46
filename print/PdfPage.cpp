/*
 * Writes the picture page to a PDF file: one A4 portrait page with no margins at 1200 dots per
 * inch, drawn in twips by the same PicturePage code as the preview and the paper.
 */
#include "print/PdfPage.h"

#include "print/PicturePage.h"
#include "resources/StringTable.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

bool PdfPage::Write(const QString &path, const PageValues &values, QString *error)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Vimbrola"));
    writer.setTitle(QString::fromLatin1(PicturePage::Title));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = Txt(921).arg(path);
        return false;
    }
    PicturePage::UseTwips(painter);
    PicturePage::Draw(painter, values);
    // A painter that fails to finish, or a file left with zero bytes, counts as a failed write.
    if (!painter.end() || !QFileInfo(path).size()) {
        *error = Txt(938).arg(path);
        return false;
    }
    return true;
}
