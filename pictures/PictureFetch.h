#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class UnitSession;
class PictureDisplay;
class UnitInfo;

// Fetches one picture from the unit and saves it under its picture file
// name: the ZK4500s sends it whole over its file-in pipe, the QV3 hands it
// out in 512-byte blocks, one command reply each. A file only ever appears
// complete under its name; a failed fetch leaves the folder as it was.
class PictureFetch : public QObject
{
    Q_OBJECT
public:
    PictureFetch(UnitSession &session, UnitInfo &info, PictureDisplay &display, QObject *parent = nullptr);

    // Both return true when the picture was saved; otherwise Status says why.
    bool FetchPictureByReply(const QString &request);
    bool FetchPictureByBulk(const QString &request);
    // The routine of the connected model.
    bool Fetch(const QString &request);

    // Set while a fetch runs (and by the caller until its own work with the
    // picture is done): list clicks are ignored meanwhile.
    bool PictureBusy = false;
    // Show each fetched picture; the Unit tab's hidden "&Animate" flips it.
    bool AnimateDownload = true;
    // Longest wait for a picture on the file-in pipe, and for its next buffer.
    int BulkWaitMs = 20000;
    // Largest picture taken; the size answer has six hex digits.
    qint64 MaxPictureBytes = 0xFFFFFF;

    // Full path of the last picture saved.
    QString SavedPath;
    // SHA-256 of the last picture saved, as its folder's manifest records it;
    // empty once a fetch has begun until it has saved.
    QString SavedSha256;
    // Why the last saved picture's hash could not go into the folder's
    // manifest; empty when it went in.
    QString HashUnrecorded;
    // What of its data the unit did not give for the last saved picture
    // (its name carries blanks instead); empty when it gave all.
    QString DataNotRead;
    // The name a changed file of the last picture's name was kept aside
    // under; empty when there was none.
    QString KeptAside;
    // What went wrong with the last fetch; empty after a success.
    QString Status;
    // The same without the picture's number: why it could not be saved.
    QString Reason;
    // The last fetch failed because the unit sent nothing at all: neither
    // an answer to the request nor any of the picture.
    bool UnitSilent = false;
    // The last fetch was ended by STOP while the unit was silent.
    bool Stopped = false;

    // The folder of the connected unit's pictures (once it has left, the
    // folder its last picture went to).
    QString PictureFolder() const;

Q_SIGNALS:
    void PictureSaved(const QString &path);
    // A picture could not be fetched or saved; the text says which and why.
    void Problem(const QString &text);

private:
    bool Prepare(const QString &request, QString *path);
    bool Save(const QString &path, const QByteArray &bytes, const QString &request);
    bool Fail(const QString &request, const QString &why);

    UnitSession &m_session;
    UnitInfo &m_info;
    PictureDisplay &m_display;
};
