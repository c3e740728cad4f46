/*
 * Runs pdftotext with -bbox on a PDF and parses each word element of its output into text and a
 * box in points. FindPhrase then looks through that list for a space-separated phrase. It matches
 * on word order and exact text only, so PdfWords has to run first and its list is the only input.
 */
#include "tests/print/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

QList<PdfWord> PdfWords(const QString &pdfPath, QString *error)
{
    QProcess process;
    // Passing "-" as the output file sends the bounding-box HTML to standard output, which is read
    // below.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    // A start failure, a run longer than 30 s or a non-zero exit fills error and returns an empty
    // list. Callers treat an empty list as failure, so a PDF with no words also fails, with error
    // left untouched.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        *error = QStringLiteral("pdftotext failed: %1 %2").arg(process.errorString(),
                                                               QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        // &amp; is replaced last so that "&amp;lt;" becomes "&lt;" rather than "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        // The box runs from xMin/yMin to xMax/yMax, with y growing down from the top of the page.
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words << PdfWord{text, QRectF(topLeft, bottomRight)};
    }
    return words;
}

QList<QRectF> FindPhrase(const QList<PdfWord> &words, const QString &phrase)
{
    // Empty parts are dropped, so "a  b" still matches the words "a" and "b". Each word must equal
    // its part exactly, with case counted.
    const QStringList parts = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<QRectF> found;
    // An empty phrase finds nothing. Every offset is tried, so overlapping matches each count: "-
    // -" in the words "-", "-", "-" gives two boxes.
    for (int i = 0; !parts.isEmpty() && i + parts.size() <= words.size(); ++i) {
        bool match = true;
        for (int k = 0; match && k < parts.size(); ++k)
            match = words.at(i + k).text == parts.at(k);
        if (match)
            found << words.at(i).box;
    }
    return found;
}
