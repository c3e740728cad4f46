#include "pictures/PictureFetch.h"

#include "device/CommitWhole.h"
#include "device/DebugLog.h"
#include "device/UnitSession.h"
#include "device/ReplyText.h"
#include "info/UnitInfo.h"
#include "pictures/PictureBlocks.h"
#include "pictures/PictureDisplay.h"
#include "pictures/PictureEvidence.h"
#include "pictures/PictureNames.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using PictureBlocks::BlockSize;

PictureFetch::PictureFetch(UnitSession &session, UnitInfo &info, PictureDisplay &display, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_info(info)
    , m_display(display)
{
}

QString PictureFetch::PictureFolder() const
{
    // After the unit has left, the folder its pictures went to.
    const QString serial = m_session.facts().folderName();
    if (serial.isEmpty() && !SavedPath.isEmpty())
        return QFileInfo(SavedPath).path();
    return PictureNames::PictureFolder(m_session.programFolder(), serial);
}

bool PictureFetch::Fail(const QString &request, const QString &why)
{
    Reason = why;
    Status = Txt(974).arg(request.left(8), why);
    m_session.debug().append(Status + QStringLiteral("\r\n"));
    Q_EMIT Problem(Status);
    return false;
}

bool PictureFetch::Prepare(const QString &request, QString *path)
{
    Status.clear();
    Reason.clear();
    SavedSha256.clear();
    UnitSilent = false;
    Stopped = false;
    // The picture is named after the unit: its facts are read first.
    if (!m_session.facts().serialKnown())
        m_info.ReadUnitInfo();
    if (m_session.facts().serialText().isEmpty())
        return Fail(request, Txt(975));
    const QString folder = PictureFolder();
    if (!QDir().mkpath(folder))
        return Fail(request, Txt(976).arg(folder));
    *path = PictureEvidence::PicturePath(m_session.programFolder(), m_session.facts(), request);
    return true;
}

bool PictureFetch::Save(const QString &path, const QByteArray &bytes, const QString &request)
{
    // A file of that name that no longer matches its record is kept aside,
    // never overwritten.
    QString aside;
    KeptAside = PictureEvidence::KeepAsideIfChanged(m_session, path, &aside);
    if (!aside.isEmpty() && KeptAside.isEmpty())
        return Fail(request, aside);
    if (!aside.isEmpty()) {
        m_session.debug().append(aside + QStringLiteral("\r\n"));
        Q_EMIT Problem(aside);
    }
    // Written beside the old file and renamed over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(request, QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !CommitWhole(file))
        return Fail(request, QStringLiteral("%1: %2").arg(path, file.errorString()));
    SavedPath = path;
    HashUnrecorded.clear();
    DataNotRead = PictureEvidence::DataNotRead(m_session.facts());
    SavedSha256 = PictureEvidence::RecordSaved(m_session, path, bytes, &HashUnrecorded, DataNotRead);
    if (!HashUnrecorded.isEmpty()) {
        m_session.debug().append(HashUnrecorded + QStringLiteral("\r\n"));
        Q_EMIT Problem(HashUnrecorded);
    }
    Q_EMIT PictureSaved(path);
    return true;
}

bool PictureFetch::FetchPictureByReply(const QString &request)
{
    QString path;
    if (!Prepare(request, &path))
        return false;
    const CommandResult answer = m_session.QuietCommand(QStringLiteral("C:54") + PictureNames::N8(request));
    const qint64 size = answer.ok() ? PictureBlocks::SizeFromAnswer(answer.text) : -1;
    if (answer.status == CommandResult::Status::TimedOut || answer.status == CommandResult::Status::Cancelled) {
        UnitSilent = answer.status == CommandResult::Status::TimedOut;
        Stopped = !UnitSilent;
        return Fail(request, Txt(UnitSilent ? 703 : 702));
    }
    if (size < 0)
        return Fail(request, Txt(977)
                                 .arg(ReplyText::Printable(answer.Shown())));
    if (size > MaxPictureBytes)
        return Fail(request, Txt(978).arg(size));
    PictureBusy = true;

    QByteArray bytes;
    bytes.reserve(static_cast<int>(size));
    // One block more than whole blocks: when the size is a multiple of the
    // block size, the last reply carries nothing.
    for (qint64 offset = 0; offset <= size; offset += BlockSize) {
        const CommandResult block = m_session.QuietCommand(QStringLiteral("C:54#"));
        const int n = static_cast<int>(qMin<qint64>(BlockSize, size - offset));
        // A block that did not come in time is never made up from a later
        // reply: the picture fails whole.
        if (block.status == CommandResult::Status::Cancelled) {
            Stopped = true;
            return Fail(request, Txt(702));
        }
        if (!block.answered() || !PictureBlocks::TakeBlock(block.Shown(), block.reply, block.reply.size(), n, &bytes))
            return Fail(request, Txt(979).arg(offset).arg(size));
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
    // buffer size (empty after an exact multiple) is its last. The file is
    // written here, whole; not buffer by buffer by the pipe.
    const FileInResult picture = m_session.RequestFileIn(QStringLiteral("C:54") + PictureNames::N8(request),
                                                         FileInEnd::ShortBuffer, BulkWaitMs, MaxPictureBytes);
    const bool gone = picture.status == FileInResult::Status::UnitLeft || !m_session.connected();
    // A unit that answered nothing has nothing to end either; asking it
    // would only cost another reply wait.
    UnitSilent = picture.status == FileInResult::Status::TimedOut
        && picture.command.status == CommandResult::Status::TimedOut && picture.data.isEmpty();
    Stopped = picture.status == FileInResult::Status::Cancelled;
    if (!gone && !UnitSilent && !Stopped)
        m_session.Command(QStringLiteral("C:54"));

    switch (picture.status) {
    case FileInResult::Status::Complete:
        break;
    case FileInResult::Status::TooLarge:
        return Fail(request, Txt(980).arg(MaxPictureBytes));
    case FileInResult::Status::NoUnit:
    case FileInResult::Status::Cancelled:
        if (Stopped) {
            // Nothing may still be on its way into the next picture.
            m_session.RestartFileIn();
            return Fail(request, Txt(702));
        }
        return Fail(request, Txt(981));
    case FileInResult::Status::UnitLeft:
    case FileInResult::Status::TimedOut:
        if (!gone) {
            // Drop what is still on its way, so it cannot join the next picture.
            m_session.RestartFileIn();
        }
        if (UnitSilent)
            return Fail(request, Txt(703));
        return Fail(request, gone ? Txt(982)
                                  : Txt(983).arg(picture.data.size()));
    }
    if (!Save(path, picture.data, request))
        return false;
    if (AnimateDownload)
        m_display.ShowPictureFile(path, true);
    return true;
}

bool PictureFetch::Fetch(const QString &request)
{
    bool saved = false;
    m_session.Run(QStringLiteral("FetchPicture"), [&] {
        saved = m_session.mode() == UnitMode::Zk4500s ? FetchPictureByBulk(request) : FetchPictureByReply(request);
    });
    return saved;
}
