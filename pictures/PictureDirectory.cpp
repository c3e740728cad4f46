#include "pictures/PictureDirectory.h"

#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/EventWait.h"
#include "info/UnitInfo.h"
#include "pictures/DirectoryPage.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureList.h"

PictureDirectory::PictureDirectory(DeviceLink &link, UnitInfo &info, PictureList &list, PictureDisplay &display,
                                   QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_info(info)
    , m_list(list)
    , m_display(display)
{
}

void PictureDirectory::Report(const QString &text)
{
    Status = text;
    m_link.debug().append(text + QStringLiteral("\r\n"));
    Q_EMIT Problem(text);
}

void PictureDirectory::ReadPictureDirectory()
{
    if (m_list.DirReading())
        return;
    m_list.SetDirReading(true);
    if (m_link.UnitMode == 1)
        ReadDirectoryByBulk();
    else
        ReadDirectoryByReply();
    m_list.SetDirReading(false);
}

void PictureDirectory::StartRead()
{
    Status.clear();
    m_list.ResetProtColour();
    if (m_info.SerialMissing())
        m_info.ReadUnitInfo();
    m_display.ClearPictureData();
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
            m_link.RxOffset = 0;
            const QString answer = m_link.DownLoadCommand(QString::fromLatin1(first ? "C:5500" : "C:5501"));
            first = false;
            // The exchange waits for the reply within its own time limit.
            if (!m_link.ReplyReceived || answer == QLatin1String("No USB")) {
                Report(QStringLiteral("The unit sent no directory page; the list holds %1 pictures.")
                           .arg(m_list.RowCount()));
                m_list.SetListReady(true);
                return;
            }
            // A page without the unit's acknowledgement is no page, not an
            // empty last one.
            if (answer.startsWith(QLatin1String("FAIL"))) {
                corrupt = true;
                break;
            }
            const int count = DirectoryPage::ReplyCount(m_link.FileRxBuffer);
            if (count != DirectoryPage::ReplyMax)
                last = true;
            if (count > DirectoryPage::ReplyMax) {
                corrupt = true;
                break;
            }
            m_list.AddRows(DirectoryPage::ReplyEntries(m_link.FileRxBuffer, count));
        }
        if (!corrupt)
            break;
        if (attempt >= MaxAttempts) {
            Report(QStringLiteral("The unit's picture directory was corrupt %1 times; reading stopped.").arg(attempt));
            return;
        }
    }
    m_list.SetListReady(true);
}

void PictureDirectory::ReadDirectoryByBulk()
{
    StartRead();
    for (int attempt = 1;; ++attempt) {
        m_list.Clear();
        m_list.SetListReady(false);
        m_link.ReceiveFilePath = m_link.programFolder() + QStringLiteral("/directory.txt");
        m_link.StartFileReading();
        bool first = true;
        bool last = false;
        bool corrupt = false;
        // The page is taken as it arrives: replies on the command pipe are
        // copied into the same receive buffer and would overwrite its start.
        QByteArray page;
        bool arrived = false;
        const QMetaObject::Connection take = connect(&m_link, &DeviceLink::FileDataReceived, this,
            [&](const QByteArray &data) {
                if (!arrived) {
                    page = data;
                    arrived = true;
                }
            });
        while (!last) {
            m_link.FileInActive = true;
            m_link.FileInBufSize = 63360;
            m_link.FileRxPending = true;
            // A page that never comes reads as an empty one, never as the
            // page before it again.
            page.clear();
            arrived = false;
            const QString answer = m_link.DownLoadCommand(QString::fromLatin1(first ? "C:5500" : "C:5501"));
            first = false;
            if (!answer.startsWith(QLatin1String("No USB")))
                EventWait::Until([&] { return arrived || !m_link.UsbConnected; }, PageWaitMs);
            if (!arrived)
                Report(QStringLiteral("The unit sent no directory page; the list holds %1 pictures.")
                           .arg(m_list.RowCount()));
            const int count = DirectoryPage::BulkCount(page);
            if (count != DirectoryPage::BulkMax)
                last = true;
            if (count > DirectoryPage::BulkMax) {
                corrupt = true;
                break;
            }
            m_list.AddRows(DirectoryPage::BulkEntries(page, count));
        }
        disconnect(take);
        if (!corrupt)
            break;
        if (attempt >= MaxAttempts) {
            // The rows of this attempt stay; the list stays closed to clicks.
            Report(QStringLiteral("The unit's picture directory was corrupt %1 times; reading stopped.").arg(attempt));
            return;
        }
    }
    m_list.SetListReady(true);
}
