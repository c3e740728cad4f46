#pragma once

#include "firmware/CardUpdate.h"
#include "firmware/FirmwareCatalogue.h"
#include "firmware/FlashDownload.h"
#include "firmware/UnitSerial.h"
#include "firmware/UpdateDisplay.h"

#include <QObject>
#include <functional>

class UnitSession;

// The firmware update of the Update and Test tabs: the catalogue, the
// direct download into a ZK4500s and the card update of a QV3, sharing one
// display state. The tabs bind their widgets to display() and call the
// clicks below.
class FirmwareUpdate : public QObject
{
    Q_OBJECT
public:
    enum class LoadResult {
        Refused,   // the firmware does not suit the unit's serial number
        Complete,  // ZK4500s programmed and its sums match the file
        Passed,    // QV3: both files are on the card
        Failed,
    };

    explicit FirmwareUpdate(UnitSession &session, QObject *parent = nullptr);

    UpdateDisplay &display() { return m_display; }
    UnitSerial &serial() { return m_serial; }
    FirmwareCatalogue &catalogue() { return m_catalogue; }
    FlashDownload &flash() { return m_flash; }
    CardUpdate &card() { return m_card; }

    // Choosing the Update tab, after the unit's own values were read:
    // shows the group for the unit's model and rebuilds the list.
    void TabSelected();

    // "Load Selected" (CmdLoadSel): the selected file into the unit, into
    // its flash for a ZK4500s, onto its card otherwise. One operation of
    // the session that runs to its end even when the window closes. An
    // empty or missing file (firmware, or a QV3's boot loader) is refused
    // before any command.
    LoadResult LoadSelected();
    // Why the last LoadSelected (or card copy, or programming from the
    // card) was refused or failed before programming; empty otherwise.
    QString LastRefusal() const { return m_refusal; }
    // Commissioning, before its first step: why the selected firmware
    // cannot be loaded into this unit once it carries serialNumber (the
    // files, their sizes and kinds, the firmware generation); empty when
    // it can.
    QString CheckSelected(const QString &serialNumber) const;
    // Commissioning's firmware step: "Load Selected", and for a QV3 then
    // programming from the card without a question; the unit must come
    // back from its restart running the selected version, read back with
    // "C:21". *detail says what happened.
    LoadResult LoadAndInstall(QString *detail);
    // How long a QV3 may take to program itself from its card and return.
    int ReturnTimeoutMs = 120000;

    // "Program UNIT form CARD" (Command1).
    CardUpdate::ProgramResult ProgramFromCard();
    // "LOADER" and "FIRMWARE" on the Test tab: one copy of SendFilePath,
    // refused before any command when the file is not of the slot's kind
    // (LOADER takes only a QV3Boot_*.bin) or not of a size the card takes.
    CardUpdate::CopyResult CopyLoader();
    CardUpdate::CopyResult CopyFirmware();

    // A run is going: clicks made meanwhile (their events run inside the
    // run's waits) are ignored rather than mixed into it.
    bool Busy() const { return m_running; }

Q_SIGNALS:
    // A run started or ended: the tab's controls are disabled meanwhile.
    void RunningChanged(bool running);
    // "Load Selected" ended (inside its operation, the unit still at hand):
    // with its result and the file it loaded. Commissioning's own load,
    // which goes on to install the file, does not report here.
    void Loaded(FirmwareUpdate::LoadResult result, const QString &file);

private:
    // Runs body as one operation of the session that closing cannot cut
    // off; refused while a run is going. The result is the body's when it
    // ran now, refused when it waits its turn.
    template <class Result>
    Result Submit(const QString &name, const QString &what, Result refused, std::function<Result()> body);

    LoadResult Load();
    LoadResult LoadThroughCard(const QString &selected);
    // Why the unit cannot take a card copy now (no unit, a ZK4500s or its
    // boot loader); empty when it can.
    QString CardCopyRefusal() const;
    CardUpdate::CopyResult CopyToCard(bool firmware);
    // C:58 without a question, the restart, and the version read back.
    bool InstallFromCard(const QString &selected, QString *detail);
    // The files are there and hold something; otherwise *why says which.
    bool FilesLoadable(const QString &selected, QString *why) const;

    UnitSession &m_session;
    UpdateDisplay m_display;
    UnitSerial m_serial;
    FirmwareCatalogue m_catalogue;
    FlashDownload m_flash;
    CardUpdate m_card;
    bool m_running = false;
    // Commissioning's load runs: Loaded is not emitted.
    bool m_installing = false;
    QString m_refusal;
};
