#pragma once

#include "archive/ArchiveSettings.h"
#include "archive/FleetArchive.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QThread;

// A run of FleetArchive off the window's thread, so that the window keeps
// answering while pictures travel; progress and the outcome arrive as
// signals on the thread that started it. One run at a time.
class ArchiveJob : public QObject
{
    Q_OBJECT
public:
    explicit ArchiveJob(QObject *parent = nullptr);
    ~ArchiveJob() override;

    // False when a run is still going.
    bool Start(const ArchiveSettings &settings, const QString &programFolder, const QStringList &unitFolders);
    bool Running() const { return m_thread != nullptr; }
    // The run ends before its next file.
    void Stop();
    // Of the last run that finished.
    const FleetArchive *Last() const { return m_last.get(); }

Q_SIGNALS:
    void Progressed(const ArchiveProgress &progress);
    void Finished(bool ok);

private:
    std::unique_ptr<FleetArchive> m_run;
    std::unique_ptr<FleetArchive> m_last;
    QThread *m_thread = nullptr;
};
