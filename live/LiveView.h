#pragma once

#include "device/UnitSession.h"
#include "live/LiveHistogram.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class UnitSession;
class VideoRegisterPanel;

// The live picture of the Live Images tab: "Live" runs a loop that asks the
// unit for one raw grey picture after the other and draws each, with its
// histogram, sending the panel's register changes between two pictures.
// "Stop" (the same button) ends it after the picture being waited for.
class LiveView : public QObject
{
    Q_OBJECT
public:
    LiveView(UnitSession &session, VideoRegisterPanel &panel, QObject *parent = nullptr);

    // Flags shared with the main window; all false at the window's load.
    bool LiveRunning = false;
    bool LiveLoopBusy = false;
    bool LiveChecked = false;

    // The button's caption, "Live" or "Stop", and the tab's status line.
    QString CmdGetPicCaption;
    QString TxtInfo1;

    // The last drawn picture (352 x 272) and histogram chart (256 x 101).
    QImage Picture;
    QImage HistogramImage;
    LiveHistogram Histogram;
    // The last picture received, raw (empty before the first one).
    QByteArray LastPicture;
    // Pictures drawn since the last "Live".
    int DrawnCount = 0;

    // How long to wait for one picture before giving up on the unit.
    int PictureTimeoutMs = 5000;

    // Click of CmdGetPic: starts the loop (and, with nothing else running,
    // returns when it ends) or stops it.
    void CmdGetPicClick();
    // What the button does: starts the loop (returns when it has ended),
    // or stops it at the next picture.
    void StartLive();
    void StopLive();
    void RunLiveLoop();
    // Draws the last received picture and its histogram, then sends the
    // pending register writes.
    void DrawBmp();
    void DrawHistogram();
    // Click of the picture box: redraws and sends pending writes (while the
    // loop runs, the loop sends them after its next picture). The point
    // (in picture pixels) does not change what is drawn.
    void Picture1Click(const QPoint &at = QPoint());
    // Another tab was chosen: a running loop is told to stop. "C:571" goes
    // out at once, or, while a picture is outstanding, once it has come.
    void LeaveTab();
    // The window's load: flags cleared, caption "Live".
    void ResetForLoad();

Q_SIGNALS:
    // LiveRunning, LiveLoopBusy, LiveChecked or the caption changed.
    void StateChanged();
    void StatusChanged(const QString &text);
    // Picture and HistogramImage hold a new drawing.
    void PictureDrawn();

private:
    void Draw();
    void SendStop();
    void SetCaption(const QString &caption);
    void SetStatus(const QString &text);
    QString PictureFile() const;
    UnitSession::Operation Operation(const QString &name, const QString &what, std::function<void()> run);
    // The loop: one operation starts it, then one operation per picture,
    // each queuing the next while live pictures run, so that work queued
    // meanwhile (register writes, a tab's read) goes out between pictures.
    void StartLoop();
    void QueueNextPicture();
    void TakePicture();
    void EndLoop();

    UnitSession &m_session;
    VideoRegisterPanel &m_panel;
    bool m_stopWanted = false;
    // "Live" was pressed while the unit was busy: the loop waits its turn.
    bool m_loopQueued = false;
    // The next picture is the first after a start: kept but not drawn.
    bool m_firstPending = false;
    // How long the stop waits for its reply; -1: as long as any command.
    int m_stopReplyMs = -1;
};
