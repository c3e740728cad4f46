/*
 * Holds the picture panel's state. ShowPictureData formats a list row and the unit's facts into
 * the label texts, ClearPictureData empties them and returns to the default picture, and
 * ShowPictureFile decodes a saved JPEG. Each change emits LabelsChanged or ImageChanged so the
 * widgets can redraw.
 */
#include "pictures/PictureDisplay.h"

#include "device/UnitFacts.h"
#include "device/TextValue.h"
#include "pictures/TriggerType.h"

#include <QImageReader>

void PictureDisplay::ShowPictureData(const PictureEntry &row, const UnitFacts &unit)
{
    const QString &t = row.ImageTime;
    const QString &d = row.ImageDate;
    // "143005" becomes "14:30:05"; a shorter text gives empty pieces but keeps the separators.
    TxtCopyTime = t.mid(0, 2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2);
    TxtCopyDate = d.mid(0, 4) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.mid(6, 2);
    TxtCopyName = row.FileNumber;
    // The code is clamped to the 16-bit range before it is narrowed to int.
    TxtCopyTrigType = TriggerType(static_cast<int>(qBound<qint64>(Q_INT64_C(-32768), TextValue(row.TrigCode), Q_INT64_C(32767))));
    TxtCopySerial = unit.serialText();
    TxtCopyTaxiNumber = unit.taxiNumber.value_or(QString());
    TxtCopyTaxiString = unit.userText.value_or(QString());
    Q_EMIT LabelsChanged();
}

void PictureDisplay::ClearPictureData()
{
    for (QString *label : {&TxtCopyTime, &TxtCopyDate, &TxtCopyName, &TxtCopyTrigType, &TxtCopySerial,
                           &TxtCopyTaxiNumber, &TxtCopyTaxiString})
        label->clear();
    Q_EMIT LabelsChanged();
    ShowDefaultPicture();
}

void PictureDisplay::ShowDefaultPicture()
{
    m_image = QImage();
    m_imagePath.clear();
    Q_EMIT ImageChanged();
}

bool PictureDisplay::ShowPictureFile(const QString &path, bool clearOnFailure)
{
    QImageReader reader(path, "jpg");
    QImage image = reader.read();
    if (image.isNull()) {
        if (clearOnFailure)
            ClearPictureData();
        return false;
    }
    m_image = image;
    m_imagePath = path;
    Q_EMIT ImageChanged();
    return true;
}
