#pragma once

#include <QObject>
#include <QString>

class UnitSession;
class PictureDisplay;
class PictureList;
class UnitInfo;

// Reads the unit's picture directory into the picture list, page by page:
// "C:5500" for the first page, "C:5501" for each further one. A ZK4500s
// sends its pages over the file-in pipe, a QV3 in the command replies.
class PictureDirectory : public QObject
{
    Q_OBJECT
public:
    PictureDirectory(UnitSession &session, UnitInfo &info, PictureList &list, PictureDisplay &display,
                     QObject *parent = nullptr);

    void ReadPictureDirectory();
    void ReadDirectoryByReply();
    void ReadDirectoryByBulk();

    // A read gives up at the fourth corrupt page it meets.
    static constexpr int MaxAttempts = 4;
    // Longest wait for one page on the file-in pipe.
    int PageWaitMs = 10000;
    // How the last read ended, for the status line; empty when it read
    // every page.
    QString Status;

Q_SIGNALS:
    void Problem(const QString &text);
    // A read ended: with how it went wrong, or with an empty text when every
    // page came.
    void Finished(const QString &status);

private:
    void StartRead();
    void Report(const QString &text);
    void ReportMissingPage();
    void ReportCorrupt(int pages);
    void Finish();

    UnitSession &m_session;
    UnitInfo &m_info;
    PictureList &m_list;
    PictureDisplay &m_display;
};
