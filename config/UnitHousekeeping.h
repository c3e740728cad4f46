#pragma once

#include "device/CommandResult.h"
#include "resources/StringTable.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

class UnitSession;
class Prompt;

// One-shot commands to the unit: set its clock, erase its pictures, switch
// its USB store, store a new picture. Captions and the card format box's
// colour carry their results.
class UnitHousekeeping : public QObject
{
    Q_OBJECT
public:
    // What one housekeeping command came to: whether it was sent at all
    // (an erase the operator declined is not), the unit's reply, and
    // whether the unit confirmed it.
    struct Outcome
    {
        bool sent = false;
        bool confirmed = false;
        CommandResult reply;
    };

    UnitHousekeeping(UnitSession &session, Prompt &prompt, QObject *parent = nullptr);

    // "C:24" + YYMMDDhhmmss.
    static QString ClockCommand(const QDateTime &time);

    // Each runs as an operation of the unit's session (inline when called
    // from one); an outcome not sent means it waits its turn.
    // "Synchronise Time and Date": confirmed when the unit acknowledged it.
    // `now` is the time to set; none: the workstation's time when the
    // operation runs.
    Outcome CmdRTCUpdateClick(const QDateTime &now = QDateTime());
    // "Erase all Pictures": asks first; confirmed when the unit reported
    // success (an acknowledgement with no data, or one blank).
    Outcome CmdFormatClick();
    // The commissioning sequence's erase: no question, and only an
    // acknowledgement with no data counts as success.
    Outcome CommissionFormat();
    // "USB Store On" / "USB Store Off".
    Outcome CmdUSBStoreClick();
    // "Store New Pic".
    Outcome CmdStorePicClick();

    QString CmdFormatCaption() const { return m_formatCaption; }
    QString CmdUSBStoreCaption() const { return m_usbStoreCaption; }
    // Background of tstCardFormat; invalid until the first erase.
    QColor CardFormatColor() const { return m_cardFormatColor; }

    static QString EraseQuestion() { return Txt(818); }
    static QColor Busy() { return QColor(255, 128, 128); }

Q_SIGNALS:
    void CaptionsChanged();
    // A clock sync ended (also one that waited its turn): how the unit took it.
    void ClockSyncEnded(const UnitHousekeeping::Outcome &outcome);
    void CardFormatChanged();

private:
    void SetFormatCaption(const QString &caption);
    void SetCardFormat(const QColor &color);
    void RecordErase(const Outcome &outcome, const QString &how);
    void RecordUsbStore(const Outcome &outcome, bool on);
    Outcome Send(const QString &command);
    // Runs body as an operation of the session, or queues it; the outcome
    // returned is the body's when it ran now, else one not sent.
    Outcome Submit(const QString &name, const QString &what, std::function<void(Outcome &)> body);

    UnitSession &m_session;
    Prompt &m_prompt;
    QString m_formatCaption = Txt(772);
    QString m_usbStoreCaption = QStringLiteral("USB Store On");
    QColor m_cardFormatColor;
};
