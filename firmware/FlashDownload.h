#pragma once

#include "firmware/FirmwareSums.h"

#include <QObject>
#include <QString>

class UnitSession;
class UnitSerial;
class UpdateDisplay;

// Programs a ZK4500s's flash directly: the start command announces the
// file's length and checksum, the file goes over the file-out pipe, the
// unit programs itself and reports progress, then its checksums are read
// back and compared with the file's. Every way out restores the connection
// display and leaves no stream running.
class FlashDownload : public QObject
{
    Q_OBJECT
public:
    enum class Step {
        Idle,
        ReadInfo,     // serial number, for the verdict
        LoadFile,     // the file into memory
        Announce,     // start command: length and WordSum
        Transfer,     // the file on the file-out pipe
        Confirm,      // "C:56": the unit took the whole file
        AwaitReport,  // the first progress report
        Progress,     // reports until FFFF
        ReadBack,     // "C:50": the unit's sums
        Done,
    };
    Q_ENUM(Step)

    FlashDownload(UnitSession &session, UpdateDisplay &display, UnitSerial &serial, QObject *parent = nullptr);

    // Time limits in milliseconds.
    int TransferTimeoutMs = 60000;
    int FirstReportTimeoutMs = 10000;
    // The unit reports while it programs; this long without a report ends the run.
    int ProgressTimeoutMs = 60000;

    // Programs the file at path into the unit. True when the run ended
    // "Programming complete". A call while a run is going is refused.
    bool DownLoadFirmware(const QString &path);

    bool Busy() const { return m_step != Step::Idle; }
    Step step() const { return m_step; }
    // The message shown by the last run, "" when it showed none.
    QString LastMessage() const { return m_message; }
    // The file's sums of the last run.
    const FirmwareSums &Sums() const { return m_sums; }

Q_SIGNALS:
    void StepChanged(FlashDownload::Step step);

private:
    // Each step returns true to go on; a false return has set m_message
    // (or left it empty for a quiet failure).
    bool RunWhole(const QString &path);
    bool Run();
    bool LoadFile();
    bool Transfer();
    bool AwaitReports();
    bool ReadBack();
    bool Fail(const QString &message);
    void SetStep(Step step);

    UnitSession &m_session;
    UpdateDisplay &m_display;
    UnitSerial &m_serial;
    Step m_step = Step::Idle;
    QString m_message;
    FirmwareSums m_sums;
    QString m_path;
    QByteArray m_image;
    bool m_unitGone = false;
};
