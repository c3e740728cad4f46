#include "live/LiveView.h"

#include "device/UnitSession.h"
#include "device/EventWait.h"
#include "live/LivePicture.h"
#include "live/VideoRegisterPanel.h"
#include "resources/StringTable.h"

#include <QDir>

LiveView::LiveView(UnitSession &session, VideoRegisterPanel &panel, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_panel(panel)
{
    CmdGetPicCaption = Txt(147);
    connect(&m_panel, &VideoRegisterPanel::Notice, this, &LiveView::SetStatus);
    // The unit is given up for another: it is told to stop while it still
    // listens, and the loop never goes on with the next unit.
    connect(&m_session, &UnitSession::UnitReleasing, this, [this] {
        if (!LiveRunning && !LiveLoopBusy && !m_loopQueued)
            return;
        LiveRunning = false;
        m_stopWanted = false;
        m_session.StopCommand(QStringLiteral("C:571"));
        SetCaption(Txt(147));
    });
    // A unit that left cannot be told anything; the loop just ends.
    connect(&m_session, &UnitSession::UnitRemoved, this, [this] {
        LiveRunning = false;
        m_stopWanted = false;
        Q_EMIT StateChanged();
        EventWait::Wake();
    });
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
    if (CmdGetPicCaption != Txt(147))
        StopLive();
    else
        StartLive();
}

void LiveView::StopLive()
{
    LiveRunning = false;
    SetCaption(Txt(147));
    SendStop();
}

void LiveView::StartLive()
{
    // "Live" again before the last loop has ended: that loop just goes on.
    m_stopWanted = false;
    LiveRunning = true;
    SetCaption(Txt(148));
    RunLiveLoop();
}

void LiveView::LeaveTab()
{
    if (!LiveRunning) {
        // The Live session ends with the tab: its register writes are
        // logged now, unless a loop still ending logs them as it ends.
        if (!LiveLoopBusy && !m_loopQueued)
            m_panel.RecordSession();
        return;
    }
    LiveRunning = false;
    SendStop();
    Q_EMIT StateChanged();
    EventWait::Wake();
}

void LiveView::SendStop()
{
    // While the loop has a picture on order, a second exchange would cut
    // into it and the unit might never send that picture: the loop sends
    // the stop itself once the picture has come.
    if (LiveLoopBusy || m_loopQueued) {
        // Also a loop that still waits its turn: its first picture is
        // asked for, then the stop goes out, last.
        m_stopWanted = true;
        return;
    }
    m_session.Submit(Operation(QStringLiteral("LiveStop"), Txt(418), [this] { m_session.StopCommand(QStringLiteral("C:571")); }));
}

UnitSession::Operation LiveView::Operation(const QString &name, const QString &what, std::function<void()> run)
{
    // One of each kind waits at a time: a newer request takes its place.
    UnitSession::Operation op = UnitSession::Operation::For(this, name, what, std::move(run));
    op.mergeKey = name;
    return op;
}

QString LiveView::PictureFile() const
{
    return QDir(m_session.programFolder()).filePath(QStringLiteral("LivePic.bin"));
}

void LiveView::RunLiveLoop()
{
    if (LiveLoopBusy)
        return;
    UnitSession::Operation op = Operation(QStringLiteral("LiveStart"), Txt(419), [this] {
        m_loopQueued = false;
        StartLoop();
    });
    op.dropped = [this](UnitSession::DropReason) {
        // Never started: nothing was asked of the unit, nothing to stop.
        m_loopQueued = false;
        m_stopWanted = false;
        LiveRunning = false;
        SetCaption(Txt(147));
    };
    m_loopQueued = true;
    m_session.Submit(std::move(op));
    if (!m_session.Busy())
        m_loopQueued = false;
}

void LiveView::StartLoop()
{
    if (LiveLoopBusy)
        return;
    if (m_session.pipeSetup() != PipeSetup::CommandPipes) {
        SetStatus(Txt(149));
        return;
    }
    LiveLoopBusy = true;
    Q_EMIT StateChanged();

    if (!LiveChecked) {
        if (m_session.Command(QStringLiteral("C:03")).ok()) {
            LiveChecked = true;
            Q_EMIT StateChanged();
        }
    }

    DrawnCount = 0;
    // A QV3 has no picture pipe: waiting for a picture there would never end.
    if (!m_session.RestartFileIn()) {
        LiveRunning = false;
        SetStatus(Txt(887));
        EndLoop();
        return;
    }
    // The first picture after a start is kept (and saved) but not drawn.
    m_firstPending = true;
    QueueNextPicture();
}

void LiveView::QueueNextPicture()
{
    UnitSession::Operation op = Operation(QStringLiteral("LivePicture"), Txt(419), [this] { TakePicture(); });
    op.dropped = [this](UnitSession::DropReason why) {
        LiveRunning = false;
        if (why == UnitSession::DropReason::UnitLeft) {
            // The unit it was for has gone: nothing to tell it.
            m_stopWanted = false;
            EndLoop();
            return;
        }
        // The window closes between two pictures: the unit is told to stop
        // before the program ends.
        m_stopWanted = true;
        UnitSession::Operation stop = Operation(QStringLiteral("LiveStop"), Txt(418), [this] { EndLoop(); });
        stop.survivesClose = true;
        m_session.Later(std::move(stop));
    };
    m_session.Later(std::move(op));
}

void LiveView::TakePicture()
{
    // The first picture after a start is always asked for, even when a stop
    // came while the loop was starting.
    if (!LiveRunning && !m_firstPending) {
        EndLoop();
        return;
    }
    // The wait for the unit's answer counts in the picture's time: a unit
    // gone silent holds up what waits behind the loop no longer than that.
    const FileInResult picture = m_session.RequestFileIn(QStringLiteral("C:57"), FileInEnd::FirstBuffer,
                                                         PictureTimeoutMs, 70001, PictureFile(), true);
    if (!picture.ok()) {
        // The unit is gone or sends nothing: end as a stop would.
        LiveRunning = false;
        if (!m_session.connected() || picture.status == FileInResult::Status::UnitLeft) {
            m_stopWanted = false;
            SetStatus(Txt(149));
        } else {
            m_stopWanted = true;
            // A unit that did not even answer the request is told to stop,
            // but not waited for longer than for the picture.
            const bool unanswered = picture.command.status == CommandResult::Status::TimedOut;
            m_stopReplyMs = unanswered ? PictureTimeoutMs : -1;
            SetStatus((unanswered ? Txt(477) : Txt(888)).arg(PictureTimeoutMs / 1000.0));
        }
        EndLoop();
        return;
    }
    LastPicture = picture.data.left(LivePicture::Bytes);
    if (m_firstPending)
        m_firstPending = false;
    else
        DrawBmp();
    if (LiveRunning)
        QueueNextPicture();
    else
        EndLoop();
}

void LiveView::EndLoop()
{
    const bool wasBusy = LiveLoopBusy;
    LiveLoopBusy = false;
    if (m_stopWanted) {
        m_stopWanted = false;
        m_session.StopCommand(QStringLiteral("C:571"), m_stopReplyMs);
    }
    m_stopReplyMs = -1;
    SetCaption(Txt(147));
    m_panel.RecordSession();
    if (wasBusy)
        Q_EMIT StateChanged();
}

void LiveView::DrawBmp()
{
    Draw();
    m_panel.SendPendingWrites();
}

void LiveView::Draw()
{
    if (LastPicture.isEmpty()) {
        SetStatus(Txt(889));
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
    // runs, they are left to it.
    if (LiveLoopBusy)
        Draw();
    else
        DrawBmp();
}
