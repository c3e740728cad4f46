#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// The words of a PDF page with their boxes in points, as poppler's
// pdftotext -bbox reads them.
struct PdfWord
{
    QString text;
    QRectF box;
};

QList<PdfWord> PdfWords(const QString &pdfPath, QString *error);

// The boxes where the words of phrase stand one after the other, each
// box being that of the phrase's first word.
QList<QRectF> FindPhrase(const QList<PdfWord> &words, const QString &phrase);

// One point is 20 twips; a centimetre is 567 twips.
constexpr double PointsPerCm = 567.0 / 20.0;
