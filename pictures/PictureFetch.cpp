#include "pictures/PictureFetch.h"

#include "device/CommitWhole.h"
#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/EventWait.h"
#include "device/ReplyText.h"
#include "info/UnitInfo.h"
#include "pictures/PictureBlocks.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureEvidence.h"
#include "pictures/PictureNames.h"

#include <QDir>
#include <QSaveFile>

using PictureBlocks::BlockSize;

PictureFetch::PictureFetch(DeviceLink &link, UnitInfo &info, PictureDisplay &display, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_info(info)
    , m_display(display)
{
}

QString PictureFetch::PictureFolder() const
{
    return PictureNames::PictureFolder(m_link.programFolder(), m_info.TxtSerNO);
}

bool PictureFetch::Fail(const QString &request, const QString &why)
{
    Status = QStringLiteral("Picture %1 not saved: %2").arg(request.left(8), why);
    m_link.debug().append(Status + QStringLiteral("\r\n"));
    Q_EMIT Problem(Status);
    return false;
}

bool PictureFetch::Prepare(const QString &request, QString *path)
{
    Status.clear();
    SavedSha256.clear();
    if (m_info.SerialMissing())
        m_info.ReadUnitInfo();
    const QString folder = PictureFolder();
    if (!QDir().mkpath(folder))
        return Fail(request, QStringLiteral("the folder %1 cannot be created").arg(folder));
    *path = folder + QLatin1Char('/')
        + PictureNames::PictureFileName(m_info.TxtSerNO, request, m_info.TxtTAXI_NO, m_info.TxtTAXI_STR);
    return true;
}

bool PictureFetch::Save(const QString &path, const QByteArray &bytes, const QString &request)
{
    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(request, QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !CommitWhole(file))
        return Fail(request, QStringLiteral("%1: %2").arg(path, file.errorString()));
    SavedPath = path;
    QString unrecorded;
    SavedSha256 = PictureEvidence::RecordSaved(m_link, m_info, path, bytes, &unrecorded);
    HashUnrecorded = !unrecorded.isEmpty();
    if (HashUnrecorded) {
        m_link.debug().append(unrecorded + QStringLiteral("\r\n"));
        Q_EMIT Problem(unrecorded);
    }
    Q_EMIT PictureSaved(path);
    return true;
}

void PictureFetch::RestoreReceiveFile()
{
    // Later file-in data (a live picture, a late transfer) must never land
    // in a saved picture: it goes to the default receive file again.
    m_link.ReceiveFilePath = m_link.programFolder() + QStringLiteral("/readfile.jpg");
}

bool PictureFetch::FetchPictureByReply(const QString &request)
{
    m_link.RxOffset = 0;
    m_link.QuietRx = true;
    struct Quiet
    {
        DeviceLink &link;
        ~Quiet() { link.QuietRx = false; }
    } quiet{m_link};

    QString path;
    if (!Prepare(request, &path))
        return false;
    const QString answer = m_link.DownLoadCommand(QStringLiteral("C:54") + PictureNames::N8(request));
    const qint64 size = PictureBlocks::SizeFromAnswer(answer);
    if (size < 0)
        return Fail(request, QStringLiteral("the unit answered \"%1\" instead of its size").arg(ReplyText::Printable(answer)));
    if (size > MaxPictureBytes)
        return Fail(request, QStringLiteral("%1 bytes is larger than a picture can be").arg(size));
    PictureBusy = true;

    QByteArray bytes;
    bytes.reserve(static_cast<int>(size));
    // One block more than whole blocks: when the size is a multiple of the
    // block size, the last reply carries nothing.
    for (qint64 offset = 0; offset <= size; offset += BlockSize) {
        const QString reply = m_link.DownLoadCommand(QStringLiteral("C:54#"));
        const int n = static_cast<int>(qMin<qint64>(BlockSize, size - offset));
        if (!PictureBlocks::TakeBlock(reply, m_link.RxBuffer, m_link.RxCount, n, &bytes))
            return Fail(request, QStringLiteral("the unit stopped sending it after %1 of %2 bytes").arg(offset).arg(size));
    }
    if (!Save(path, bytes, request))
        return false;
    m_display.ShowPictureFile(path, AnimateDownload);
    return true;
}

bool PictureFetch::FetchPictureByBulk(const QString &request)
{
    QString path;
    if (!Prepare(request, &path))
        return false;
    PictureBusy = true;

    // The picture comes in file-in buffers; a buffer shorter than the pipe's
    // buffer size (empty after an exact multiple) is its last.
    QByteArray bytes;
    bool done = false;
    bool tooLarge = false;
    const int bufferSize = m_link.FileInBufSize;
    const QMetaObject::Connection collect = connect(&m_link, &DeviceLink::FileDataReceived, this,
        [&](const QByteArray &data) {
            if (done)
                return;
            if (bytes.size() + data.size() > MaxPictureBytes)
                tooLarge = true;
            else
                bytes.append(data);
            done = data.size() < bufferSize || tooLarge;
            EventWait::Wake();
        });
    // The file is written here, whole; not buffer by buffer by the pipe.
    m_link.ReceiveFilePath.clear();
    m_link.RxOffset = 0;
    m_link.FileRxPending = true;
    m_link.DownLoadCommand(QStringLiteral("C:54") + PictureNames::N8(request));
    // Bounded as a whole, and ended early by a unit that leaves.
    EventWait::Until([&] { return done || !m_link.UsbConnected; }, BulkWaitMs);
    disconnect(collect);
    const bool gone = !m_link.UsbConnected;
    if (!gone)
        m_link.DownLoadCommand(QStringLiteral("C:54"));
    RestoreReceiveFile();

    if (!done) {
        if (!gone) {
            // Drop what is still on its way, so it cannot join the next picture.
            m_link.StartFileReading();
        }
        return Fail(request, gone ? QStringLiteral("the unit left during the transfer")
                                  : QStringLiteral("the unit sent %1 bytes and then nothing more").arg(bytes.size()));
    }
    if (tooLarge)
        return Fail(request, QStringLiteral("more than %1 bytes arrived").arg(MaxPictureBytes));
    if (!Save(path, bytes, request))
        return false;
    if (AnimateDownload)
        m_display.ShowPictureFile(path, true);
    return true;
}

bool PictureFetch::Fetch(const QString &request)
{
    return m_link.UnitMode == 1 ? FetchPictureByBulk(request) : FetchPictureByReply(request);
}
