#include "pictures/PictureDirectory.h"

#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "info/UnitInfo.h"
#include "pictures/DirectoryPage.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureList.h"
#include "resources/StringTable.h"

PictureDirectory::PictureDirectory(UnitSession &session, UnitInfo &info, PictureList &list, PictureDisplay &display,
                                   QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_info(info)
    , m_list(list)
    , m_display(display)
{
}

void PictureDirectory::Report(const QString &text)
{
    Status = text;
    m_session.debug().append(text + QStringLiteral("\r\n"));
    Q_EMIT Problem(text);
}

void PictureDirectory::ReportMissingPage()
{
    const int read = m_list.RowCount();
    // STOP ended the wait for a page: the unit is not to blame.
    if (m_session.StopAsked())
        Report(Txt(705).arg(read));
    else
        Report(read == 0 ? Txt(317) : Txt(318).arg(read));
}

void PictureDirectory::ReportCorrupt(int pages)
{
    // The rows of the last attempt stay listed but closed: the list and the
    // line say the same, and a click on a row says why it does nothing.
    const int listed = m_list.RowCount();
    const QString text = listed > 0 ? Txt(610).arg(pages).arg(listed) : Txt(611).arg(pages);
    Report(text);
    m_list.Close(text);
}

void PictureDirectory::Finish()
{
    Q_EMIT Finished(Status);
}

void PictureDirectory::ReadPictureDirectory()
{
    UnitSession::Operation op;
    op.name = QStringLiteral("ReadPictureDirectory");
    op.what = Txt(430);
    op.mergeKey = op.name;
    op.OwnedBy(this);
    op.run = [this] {
        // A device that is no unit (no pipes of one) has no pictures to list.
        if (m_list.DirReading() || (m_session.connected() && m_session.mode() == UnitMode::None))
            return;
        m_list.SetDirReading(true);
        if (m_session.mode() == UnitMode::Zk4500s)
            ReadDirectoryByBulk();
        else
            ReadDirectoryByReply();
        m_list.SetDirReading(false);
    };
    m_session.Submit(std::move(op));
}

void PictureDirectory::StartRead()
{
    Status.clear();
    m_list.ResetProtColour();
    if (!m_session.facts().serialKnown())
        m_info.ReadUnitInfo();
    m_display.ClearPictureData();
    m_list.SetUnit(m_session.arrival(), m_session.facts().serialText());
}

void PictureDirectory::ReadDirectoryByReply()
{
    StartRead();
    for (int attempt = 1;; ++attempt) {
        m_list.Clear();
        m_list.SetListReady(false);
        bool first = true;
        bool last = false;
        bool corrupt = false;
        while (!last) {
            const CommandResult answer = m_session.Command(QString::fromLatin1(first ? "C:5500" : "C:5501"));
            first = false;
            if (!answer.answered()) {
                ReportMissingPage();
                m_list.SetListReady(true);
                Finish();
                return;
            }
            // A page without the unit's acknowledgement is no page, not an
            // empty last one.
            if (!answer.ok()) {
                corrupt = true;
                break;
            }
            const int count = DirectoryPage::ReplyCount(answer.reply);
            if (count != DirectoryPage::ReplyMax)
                last = true;
            // A count the page cannot hold is as corrupt as one above the
            // page's maximum: its entries would be read from nothing.
            if (count > DirectoryPage::ReplyMax || !DirectoryPage::ReplyHolds(answer.reply, count)) {
                corrupt = true;
                break;
            }
            m_list.AddRows(DirectoryPage::ReplyEntries(answer.reply, count));
        }
        if (!corrupt)
            break;
        if (attempt >= MaxAttempts) {
            ReportCorrupt(attempt);
            Finish();
            return;
        }
    }
    m_list.SetListReady(true);
    Finish();
}

void PictureDirectory::ReadDirectoryByBulk()
{
    StartRead();
    const QString pageFile = m_session.programFolder() + QStringLiteral("/directory.txt");
    for (int attempt = 1;; ++attempt) {
        m_list.Clear();
        m_list.SetListReady(false);
        // Nothing of an earlier transfer may be taken for this page.
        m_session.RestartFileIn();
        bool first = true;
        bool last = false;
        bool corrupt = false;
        while (!last) {
            // A page that never comes reads as an empty one, never as the
            // page before it again.
            const FileInResult page = m_session.RequestFileIn(QString::fromLatin1(first ? "C:5500" : "C:5501"),
                                                              FileInEnd::FirstBuffer, PageWaitMs, DirectoryPage::BulkBytes,
                                                              pageFile);
            first = false;
            if (!page.ok()) {
                ReportMissingPage();
                break;
            }
            const int count = DirectoryPage::BulkCount(page.data);
            if (count != DirectoryPage::BulkMax)
                last = true;
            if (count > DirectoryPage::BulkMax || !DirectoryPage::BulkHolds(page.data, count)) {
                corrupt = true;
                break;
            }
            m_list.AddRows(DirectoryPage::BulkEntries(page.data, count));
        }
        if (!corrupt)
            break;
        if (attempt >= MaxAttempts) {
            // The rows of this attempt stay; the list stays closed to clicks.
            ReportCorrupt(attempt);
            Finish();
            return;
        }
    }
    m_list.SetListReady(true);
    Finish();
}
