#include "live/LiveView.h"

#include "device/DeviceLink.h"
#include "device/EventWait.h"
#include "live/LivePicture.h"
#include "live/VideoRegisterPanel.h"
#include "resources/StringTable.h"

#include <QDir>

LiveView::LiveView(DeviceLink &link, VideoRegisterPanel &panel, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_panel(panel)
{
    CmdGetPicCaption = Txt(147);
    connect(&m_panel, &VideoRegisterPanel::Notice, this, &LiveView::SetStatus);
}

void LiveView::ResetForLoad()
{
    LiveRunning = false;
    LiveLoopBusy = false;
    LiveChecked = false;
    SetCaption(Txt(147));
}

void LiveView::SetCaption(const QString &caption)
{
    CmdGetPicCaption = caption;
    Q_EMIT StateChanged();
    EventWait::Wake();
}

void LiveView::SetStatus(const QString &text)
{
    TxtInfo1 = text;
    Q_EMIT StatusChanged(text);
}

void LiveView::CmdGetPicClick()
{
    if (CmdGetPicCaption != Txt(147)) {
        LiveRunning = false;
        SetCaption(Txt(147));
        SendStop();
        return;
    }
    // "Live" again before the last loop has ended: that loop just goes on.
    m_stopWanted = false;
    LiveRunning = true;
    SetCaption(Txt(148));
    RunLiveLoop();
}

void LiveView::LeaveTab()
{
    if (!LiveRunning)
        return;
    LiveRunning = false;
    SendStop();
    Q_EMIT StateChanged();
    EventWait::Wake();
}

void LiveView::SendStop()
{
    // While the loop has a request outstanding, a second exchange would cut
    // into it and the unit might never send that picture: the loop sends
    // the stop itself once the picture has come.
    if (LiveLoopBusy)
        m_stopWanted = true;
    else
        m_link.DownLoadCommand(QStringLiteral("C:571"));
}

bool LiveView::StartPictureStream()
{
    m_link.FileInActive = true;
    m_link.FileInBufSize = 63360;
    m_link.StartFileReading();
    m_link.ReceiveFilePath = QDir(m_link.programFolder()).filePath(QStringLiteral("LivePic.bin"));
    // A QV3 has no picture pipe: waiting for a picture there would never end.
    return m_link.FileInStatus == 0;
}

bool LiveView::WaitForPicture()
{
    EventWait::Until([this] { return !m_link.FileRxPending || !m_link.UsbConnected; }, PictureTimeoutMs);
    return !m_link.FileRxPending;
}

void LiveView::RunLiveLoop()
{
    if (m_link.PipeSetup != 1) {
        SetStatus(Txt(149));
        return;
    }
    if (LiveLoopBusy)
        return;
    LiveLoopBusy = true;
    Q_EMIT StateChanged();

    if (!LiveChecked) {
        const QString reply = m_link.DownLoadCommand(QStringLiteral("C:03"));
        if (!reply.startsWith(QLatin1String("FAIL"))) {
            LiveChecked = true;
            Q_EMIT StateChanged();
        }
    }

    DrawnCount = 0;
    if (!StartPictureStream()) {
        LiveRunning = false;
        SetStatus(QStringLiteral("This unit has no picture pipe: it cannot send live pictures."));
    } else {
        bool first = true;
        do {
            m_link.FileRxPending = true;
            m_link.DownLoadCommand(QStringLiteral("C:57"));
            if (!WaitForPicture()) {
                // The unit is gone or sends nothing: end as a stop would.
                LiveRunning = false;
                if (!m_link.UsbConnected) {
                    m_stopWanted = false;
                    SetStatus(Txt(149));
                } else {
                    m_stopWanted = true;
                    SetStatus(QStringLiteral("No live picture came from the unit within %1 s; live pictures stopped.")
                                  .arg(PictureTimeoutMs / 1000.0));
                }
                break;
            }
            LastPicture = m_link.FileRxBuffer.left(LivePicture::Bytes);
            // The first picture after a start is kept (and saved) but not drawn.
            if (first)
                first = false;
            else
                DrawBmp();
        } while (LiveRunning);
    }

    LiveLoopBusy = false;
    if (m_stopWanted) {
        m_stopWanted = false;
        m_link.DownLoadCommand(QStringLiteral("C:571"));
    }
    SetCaption(Txt(147));
}

void LiveView::DrawBmp()
{
    Draw();
    m_panel.SendPendingWrites();
}

void LiveView::Draw()
{
    if (LastPicture.isEmpty()) {
        SetStatus(QStringLiteral("No live picture has been received yet."));
        return;
    }
    LivePicture::ToDisplay(LastPicture, Picture);
    DrawHistogram();
    ++DrawnCount;
    Q_EMIT PictureDrawn();
}

void LiveView::DrawHistogram()
{
    Histogram.Count(Picture);
    Histogram.Draw(HistogramImage);
}

void LiveView::Picture1Click(const QPoint &)
{
    // Register writes go out only between two pictures: while the loop
    // waits for one, they are left to it.
    if (LiveLoopBusy)
        Draw();
    else
        DrawBmp();
}
