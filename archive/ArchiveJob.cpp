/*
 * Runs FleetArchive on a thread of its own; m_run holds the running archive until the thread
 * finishes, and m_last then holds it for Last().
 */
#include "archive/ArchiveJob.h"

#include <QMetaObject>
#include <QThread>

ArchiveJob::ArchiveJob(QObject *parent)
    : QObject(parent)
{
    // Lets ArchiveProgress travel through queued signals.
    qRegisterMetaType<ArchiveProgress>("ArchiveProgress");
}

ArchiveJob::~ArchiveJob()
{
    // Closing the window while a run goes on: it ends after the file it is
    // sending, and nothing is left half recorded.
    if (m_thread) {
        // Stop only sets the flag the run checks between files, so wait returns after the current
        // file.
        Stop();
        m_thread->wait();
        delete m_thread;
    }
}

bool ArchiveJob::Start(const ArchiveSettings &settings, const QString &programFolder, const QStringList &unitFolders)
{
    if (m_thread)
        return false;
    m_run = std::make_unique<FleetArchive>(settings, programFolder);
    FleetArchive *run = m_run.get();
    run->Progressed = [this](const ArchiveProgress &progress) {
        // Progressed is called on the worker thread; this queues the emit onto this object's
        // thread.
        QMetaObject::invokeMethod(this, [this, progress] { Q_EMIT Progressed(progress); }, Qt::QueuedConnection);
    };
    m_thread = QThread::create([run, unitFolders] { run->Run(unitFolders); });
    connect(m_thread, &QThread::finished, this, [this] {
        // Finished(true) only when there is no error and every file was archived or skipped.
        bool allGood = m_run->Error().isEmpty();
        for (const ArchivedFile &f : m_run->Files())
            allGood = allGood && (f.state == ArchivedFile::State::Archived || f.state == ArchivedFile::State::Skipped);
        // The thread object is deleted after this handler returns, not inside its own signal.
        m_thread->deleteLater();
        m_thread = nullptr;
        m_last = std::move(m_run);
        Q_EMIT Finished(allGood);
    });
    m_thread->start();
    return true;
}

void ArchiveJob::Stop()
{
    if (m_run)
        m_run->stop = true;
}
