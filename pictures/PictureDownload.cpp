#include "pictures/PictureDownload.h"

#include "device/UnitSession.h"
#include "device/EventWait.h"
#include "info/UnitInfo.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureFetch.h"
#include "pictures/PictureEvidence.h"
#include "pictures/PictureList.h"
#include "device/TextValue.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>

PictureDownload::PictureDownload(UnitSession &session, UnitInfo &info, PictureList &list, PictureDisplay &display,
                                 PictureFetch &fetch, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_info(info)
    , m_list(list)
    , m_display(display)
    , m_fetch(fetch)
{
    connect(&m_fetch, &PictureFetch::Problem, this, &PictureDownload::SetStatus);
    connect(&m_fetch, &PictureFetch::PictureSaved, this, &PictureDownload::PictureSaved);
}

void PictureDownload::SetStatus(const QString &text)
{
    Status = text;
    Q_EMIT StatusChanged(text);
}

void PictureDownload::CmdGetPicStop()
{
    RequestStop();
}

void PictureDownload::RequestStop(const QString &why)
{
    if (!StopRequest || StopWhy.isEmpty())
        StopWhy = why.isEmpty() ? Txt(603) : why;
    StopRequest = true;
    // STOP also ends the wait for a unit that has gone silent: a picture
    // list that is being read ends at once, a run once the unit has been
    // quiet for a moment (a picture that is arriving is finished).
    if (m_list.DirReading())
        m_session.StopWaiting(0);
    else if (m_list.Copying())
        m_session.StopWaiting(StopQuietMs);
    EventWait::Wake();
}

bool PictureDownload::CopySelected()
{
    if (m_list.DirReading() || m_list.Copying()) {
        SetStatus(Txt(984));
        return false;
    }
    // Rows a failed read left closed are not fetched either.
    if (RowsClosed())
        return false;
    UnitSession::Operation op;
    op.name = QStringLiteral("CopySel");
    op.what = Txt(431);
    op.mergeKey = op.name;
    op.OwnedBy(this);
    op.run = [this] { RunCopy(); };
    // STOP before its turn came drops it.
    StopRequest = false;
    StopWhy.clear();
    m_session.Submit(std::move(op));
    return true;
}

void PictureDownload::RunCopy()
{
    if (m_list.Copying() || StopRequest)
        return;
    if (m_list.RowCount() > 0 && !SameUnit()) {
        Q_EMIT RunningChanged(false);
        return;
    }
    if (!m_fetch.AnimateDownload)
        m_display.ClearPictureData();
    m_list.SetCopying(true);
    CmdCopyVisible = false;
    Q_EMIT RunningChanged(true);
    StopRequest = false;
    m_list.SetListReady(false);
    SavedCount = 0;
    FailedCount = 0;
    FailedRows.clear();
    FailedReasons.clear();
    Stopped = false;
    RemainingCount = 0;
    SavedFolder.clear();
    SkippedCount = 0;
    UnrecordedCount = 0;
    UnrecordedWhy.clear();
    DataNotReadCount = 0;
    KeptAside.clear();
    UnitStoppedAnswering = false;
    int silentRows = 0;
    if (m_list.RowCount() > 0) {
        ProgressMaximum = m_list.RowCount();
        Q_EMIT ProgressChanged(ProgressValue, ProgressMaximum);
    }
    // Rows are visited by position; the list does not change during a run
    // (a directory read is refused meanwhile).
    const int wanted = m_list.SelectedRows().size();
    int visited = 0;
    m_session.ShowProgress(Txt(429).arg(0).arg(wanted));
    for (int i = 0; i < m_list.RowCount(); ++i) {
        if (StopRequest)
            break;
        if (!m_list.IsSelected(i))
            continue;
        m_list.SetSelected(i, false);
        const PictureEntry entry = m_list.Entry(i);
        bool shown = true;
        if (SkipOnDisk(entry.PictureRequest()))
            ++SkippedCount;
        else if (m_fetch.Fetch(entry.PictureRequest())) {
            ++SavedCount;
            if (!m_fetch.HashUnrecorded.isEmpty() && ++UnrecordedCount == 1)
                UnrecordedWhy = m_fetch.HashUnrecorded;
            if (!m_fetch.DataNotRead.isEmpty())
                ++DataNotReadCount;
            if (!m_fetch.KeptAside.isEmpty())
                KeptAside << m_fetch.KeptAside;
        } else {
            // The row stays selected, so Copy Sel. again tries it again.
            m_list.SetSelected(i, true);
            ++FailedCount;
            FailedRows << entry.FileNumber;
            FailedReasons.insert(entry.FileNumber, m_fetch.Reason.isEmpty() ? Txt(529) : m_fetch.Reason);
            shown = false;
        }
        silentRows = !shown && m_fetch.UnitSilent ? silentRows + 1 : 0;
        if (shown)
            m_display.ShowPictureData(entry, m_session.facts());
        else
            m_display.ClearPictureData();
        ProgressValue = i + 1;
        Q_EMIT ProgressChanged(ProgressValue, ProgressMaximum);
        m_session.ShowProgress(Txt(429).arg(++visited).arg(wanted));
        // A unit that left has nothing more to give.
        if (!m_session.connected()) {
            SetStatus(Txt(441).arg(SavedCount));
            break;
        }
        if (SilentRowsEnd > 0 && silentRows >= SilentRowsEnd) {
            UnitStoppedAnswering = true;
            break;
        }
    }
    m_fetch.PictureBusy = false;
    if (!StopRequest)
        m_list.ResetProtColour();
    // Selected rows the run did not come to (those that failed are selected
    // again and counted apart).
    RemainingCount = qMax(0, static_cast<int>(m_list.SelectedRows().size()) - static_cast<int>(FailedRows.size()));
    Stopped = StopRequest && RemainingCount > 0;
    if (SavedCount + SkippedCount > 0)
        SavedFolder = m_fetch.SavedPath.isEmpty() ? m_fetch.PictureFolder() : QFileInfo(m_fetch.SavedPath).path();
    m_list.SetCopying(false);
    m_list.SetListReady(true);
    CmdCopyVisible = true;
    if (UnitStoppedAnswering) {
        // The rows it did not answer and those not come to stay selected.
        SetStatus(Txt(704).arg(SavedCount).arg(m_list.SelectedRows().size()).arg(silentRows));
    } else if (m_session.connected()) {
        SetStatus(RunSummary());
    }
    Q_EMIT RunningChanged(false);
}

void PictureDownload::UnitArrived()
{
    if (m_list.RowCount() == 0) {
        m_display.ClearPictureData();
        return;
    }
    const UnitMode mode = m_session.mode();
    if (mode != UnitMode::Zk4500s && mode != UnitMode::Qv3)
        return;
    UnitSession::Operation check;
    check.name = QStringLiteral("CheckUnit");
    check.what = Txt(421);
    check.mergeKey = check.name;
    check.OwnedBy(this);
    check.run = [this] {
        // The serial number alone tells: the Information tab keeps its
        // boxes empty until it is chosen.
        if (!m_session.facts().serialKnown() && !m_session.facts().serialNotSet)
            m_session.QuietCommand(QStringLiteral("C:22"));
        SameUnit();
    };
    m_session.Submit(std::move(check));
}

bool PictureDownload::SameUnit()
{
    if (m_list.Arrival() == m_session.arrival())
        return true;
    // The unit left since the list was read. The same unit back again keeps
    // its list; any other unit has other pictures under those numbers.
    if (!m_session.facts().serialKnown() && !m_session.facts().serialNotSet)
        m_info.ReadUnitInfo();
    const UnitFacts &unit = m_session.facts();
    if (unit.serialKnown() && *unit.serial == m_list.Serial()) {
        m_list.SetUnit(m_session.arrival(), m_list.Serial());
        return true;
    }
    m_list.Clear();
    m_display.ClearPictureData();
    SetStatus(Txt(986));
    return false;
}

bool PictureDownload::SkipOnDisk(const QString &request)
{
    // Without a serial number the folder is not known yet: fetch.
    if (!SkipExisting || !m_session.facts().serialKnown())
        return false;
    const QString path = PictureEvidence::PicturePath(m_session.programFolder(), m_session.facts(), request);
    QString sha;
    if (!PictureEvidence::AlreadyOnDisk(path, &sha))
        return false;
    m_fetch.SavedPath = path;
    m_fetch.SavedSha256 = sha;
    if (m_fetch.AnimateDownload)
        m_display.ShowPictureFile(path, true);
    return true;
}

void PictureDownload::ListClick(int row)
{
    if (row < 0 || row >= m_list.RowCount())
        return;
    const PictureEntry entry = m_list.Entry(row);
    // Rows a failed read left closed say why a click does nothing.
    if (RowsClosed())
        return;
    if (TextValue(entry.FileNumber) == 0 || !m_list.ListReady())
        return;
    // Clicks quicker than the unit answers fetch only the last row clicked.
    UnitSession::Operation op;
    op.name = QStringLiteral("ListClick");
    op.what = Txt(432);
    op.mergeKey = op.name;
    op.OwnedBy(this);
    const quint64 arrival = m_list.Arrival();
    op.run = [this, entry, arrival] {
        if (m_fetch.PictureBusy || !m_list.ListReady() || arrival != m_list.Arrival())
            return;
        if (!SameUnit())
            return;
        // A picture that could not be fetched shows nothing of an earlier
        // one: neither its picture nor, beside this row's data, its page.
        if (m_fetch.Fetch(entry.PictureRequest()))
            m_display.ShowPictureData(entry, m_session.facts());
        else
            m_display.ClearPictureData();
        m_fetch.PictureBusy = false;
    };
    m_session.Submit(std::move(op));
}

bool PictureDownload::RowsClosed()
{
    const QString why = m_list.ClosedReason();
    if (!why.isEmpty())
        SetStatus(why);
    return !why.isEmpty();
}

QString PictureDownload::FailedRowsText() const
{
    // The rows with the same reason go together, each reason once; a long
    // list is cut (the debug window and the rows' tooltips have every one).
    constexpr int Named = 10;
    constexpr int Reasons = 3;
    QStringList reasons;
    QMap<QString, QStringList> rows;
    for (const QString &row : FailedRows) {
        const QString why = FailedReasons.value(row);
        if (!reasons.contains(why))
            reasons << why;
        rows[why] << row;
    }
    QStringList groups;
    for (const QString &why : reasons.mid(0, Reasons)) {
        const QStringList &numbers = rows[why];
        QString text = numbers.mid(0, Named).join(QStringLiteral(", "));
        if (numbers.size() > Named)
            text = Txt(619).arg(text).arg(numbers.size() - Named);
        groups << QStringLiteral("%1 (%2)").arg(text, why);
    }
    if (reasons.size() > Reasons) {
        int more = 0;
        for (const QString &why : reasons.mid(Reasons))
            more += rows[why].size();
        groups << Txt(619).arg(QString()).arg(more).trimmed();
    }
    return groups.join(QStringLiteral("; "));
}

QString PictureDownload::RunSummary() const
{
    const QString folder = QDir::toNativeSeparators(SavedFolder.isEmpty() ? m_fetch.PictureFolder() : SavedFolder);
    QString text = Stopped ? Txt(602).arg(StopWhy).arg(SavedCount).arg(folder).arg(RemainingCount)
                           : Txt(601).arg(SavedCount).arg(folder);
    if (!FailedRows.isEmpty())
        text += QLatin1Char(' ') + Txt(607).arg(FailedRows.size()).arg(FailedRowsText());
    if (SkippedCount > 0)
        text += QLatin1Char(' ') + Txt(439).arg(SkippedCount);
    if (UnrecordedCount > 0)
        text += QLatin1Char(' ') + Txt(440).arg(UnrecordedCount).arg(UnrecordedWhy);
    if (DataNotReadCount > 0)
        text += QLatin1Char(' ') + Txt(472).arg(DataNotReadCount);
    if (!KeptAside.isEmpty())
        text += QLatin1Char(' ') + Txt(473).arg(KeptAside.size()).arg(KeptAside.join(QStringLiteral(", ")));
    return text;
}

void PictureDownload::CmdAnimate()
{
    m_fetch.AnimateDownload = !m_fetch.AnimateDownload;
}

QString PictureDownload::CmdAnimateCaption() const
{
    return m_fetch.AnimateDownload ? Txt(212) : Txt(129);
}
