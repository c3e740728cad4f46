#pragma once

#include "pictures/PictureEntry.h"

#include <QImage>
#include <QObject>
#include <QString>

struct UnitFacts;

// The Unit tab's picture panel without its widgets: the picture shown in
// Image1 (or the default picture) and the texts of the seven labels
// around it.
class PictureDisplay : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString TxtCopyDate;
    QString TxtCopyTime;
    QString TxtCopyName;
    QString TxtCopyTrigType;
    QString TxtCopySerial;
    QString TxtCopyTaxiNumber;
    QString TxtCopyTaxiString;

    // The picture in Image1; null while the default picture is shown.
    const QImage &Image() const { return m_image; }
    bool ShowsDefault() const { return m_image.isNull(); }
    // The file the shown picture came from.
    const QString &ImagePath() const { return m_imagePath; }

    // Labels from a list row and the unit's boxes as they stand now.
    void ShowPictureData(const PictureEntry &row, const UnitFacts &unit);
    // Empty labels and the default picture.
    void ClearPictureData();
    // Loads a saved picture into Image1. When it does not load, the panel
    // is cleared if clearOnFailure, else keeps what it showed. False then.
    bool ShowPictureFile(const QString &path, bool clearOnFailure);
    // Only the default picture, labels kept.
    void ShowDefaultPicture();

Q_SIGNALS:
    void LabelsChanged();
    void ImageChanged();

private:
    QImage m_image;
    QString m_imagePath;
};
