#pragma once

#include "pictures/disk/FolderChooser.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// A saved picture's name put together field by field, blanks between the
// fields, taxi number and user text filled to 20 characters.
QString SavedName(const QString &serial, const QString &fileNumber, const QString &date, const QString &time,
                  const QString &trig, const QString &taxi, const QString &user);

// The bytes of a picture as the unit's download writes them: a JPEG of the
// given colour, filled with zero bytes to 70001 bytes.
QByteArray SavedPictureBytes(const QColor &colour);
// Writes bytes to folder/name; false on failure.
bool WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);

// Answers the folder chooser from a script and records the titles asked.
class ScriptedChooser : public FolderChooser
{
public:
    QStringList answers;
    QStringList titles;
    // Where the chooser was to open each time.
    QStringList starts;
    QString ChooseFolder(const QString &title) override
    {
        titles << title;
        starts << StartFolder;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
