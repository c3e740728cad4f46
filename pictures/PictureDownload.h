#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class UnitSession;
class PictureDisplay;
class PictureFetch;
class PictureList;
class UnitInfo;

// Copy Sel., STOP and the list click of the Unit tab: fetching the selected
// rows, or the clicked one, and showing each picture with its data.
class PictureDownload : public QObject
{
    Q_OBJECT
public:
    PictureDownload(UnitSession &session, UnitInfo &info, PictureList &list, PictureDisplay &display,
                    PictureFetch &fetch, QObject *parent = nullptr);

    // Copy Sel.: fetches every selected row in the list's order, unselecting
    // each as it goes. Refused (false) while a directory read or another run
    // is going on. Returns true when the run was started.
    bool CopySelected();
    bool CmdCopy() { return CopySelected(); }
    // STOP: the run ends before its next row.
    void CmdGetPicStop();
    // Ends a run before its next row; why tells the operator what stopped
    // it (the first reason given stands until the next run).
    void RequestStop(const QString &why = QString());
    // Click on a list row: fetch and show that one picture.
    void ListClick(int row);
    // A unit arrived: the list and the picture shown stay only when it is
    // the unit they came from (asked of the unit in an operation of its own).
    void UnitArrived();
    // The hidden "&Animate" button.
    void CmdAnimate();
    QString CmdAnimateCaption() const;

    bool StopRequest = false;
    // Copy Sel. shows while no run goes on; STOP lies under it.
    bool CmdCopyVisible = true;
    int ProgressMaximum = 0;
    int ProgressValue = 0;
    // Of the last run: pictures saved, pictures that could not be, and
    // pictures found on disk already (with SkipExisting).
    int SavedCount = 0;
    int FailedCount = 0;
    int SkippedCount = 0;
    // The file numbers of the rows the last run could not fetch; they stay
    // selected.
    QStringList FailedRows;
    // Why each of those could not be fetched, by file number.
    QMap<QString, QString> FailedReasons;
    // The last run was stopped before its end: what stopped it, and how many
    // selected rows it had not come to.
    bool Stopped = false;
    QString StopWhy;
    int RemainingCount = 0;
    // The folder the last run saved its pictures in (or found them in).
    QString SavedFolder;
    // Saved pictures whose hash the manifest could not take.
    int UnrecordedCount = 0;
    // Why the first of them could not be recorded.
    QString UnrecordedWhy;
    // Saved pictures whose name lacks data the unit did not give (taxi
    // number and user text): saved, but the run is no success.
    int DataNotReadCount = 0;
    // Files on disk that no longer matched their record and were kept aside.
    QStringList KeptAside;
    // Copy Sel. passes over a row whose picture is on disk with a matching
    // manifest line, counting it as done. Off: every row is fetched again.
    bool SkipExisting = false;
    // The status line: the last problem or the end of a run.
    QString Status;
    // A run ends after this many rows in a row that the unit did not answer
    // at all: a unit that has stopped answering would cost a reply wait and
    // more for every row left.
    int SilentRowsEnd = 2;
    // The last run ended because the unit stopped answering.
    bool UnitStoppedAnswering = false;
    // After STOP a picture that is arriving is finished; a wait for a unit
    // that has been silent this long ends at once.
    int StopQuietMs = 2000;

Q_SIGNALS:
    void RunningChanged(bool running);
    void ProgressChanged(int value, int maximum);
    void StatusChanged(const QString &text);
    void PictureSaved(const QString &path);

private:
    void RunCopy();
    // The unit connected now is the one the list was read from.
    bool SameUnit();
    void SetStatus(const QString &text);
    bool SkipOnDisk(const QString &request);
    // Rows a failed read left closed: true, with the reason on the status
    // line.
    bool RowsClosed();
    QString FailedRowsText() const;
    // The end of a run for the status line.
    QString RunSummary() const;

    UnitSession &m_session;
    UnitInfo &m_info;
    PictureList &m_list;
    PictureDisplay &m_display;
    PictureFetch &m_fetch;
};
