#pragma once

#include "device/CommandResult.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>

class UnitSession;
struct CommandResult;
class Prompt;

// One-shot commands to the unit: set its clock, erase its pictures, switch
// its USB store, store a new picture. Captions and the card format box's
// colour carry their results.
class UnitHousekeeping : public QObject
{
    Q_OBJECT
public:
    UnitHousekeeping(UnitSession &session, Prompt &prompt, QObject *parent = nullptr);

    // "C:24" + YYMMDDhhmmss.
    static QString ClockCommand(const QDateTime &time);

    // "Synchronise Time and Date".
    // Returns the reply, which the button does not look at.
    QString CmdRTCUpdateClick(const QDateTime &now = QDateTime::currentDateTime());
    // Sets the unit's clock to time; the unit's answer as a typed result.
    CommandResult SetClock(const QDateTime &time);
    // "Erase all Pictures": asks first; true when the unit reported success.
    bool CmdFormatClick();
    // The erase itself, asked nothing: true when the unit confirmed it.
    // Recorded in the audit log either way.
    bool EraseAllPictures();
    // The commissioning sequence's erase: no question, and only an empty
    // reply counts as success.
    bool CommissionFormat();
    // "USB Store On" / "USB Store Off".
    void CmdUSBStoreClick();
    // "Store New Pic".
    void CmdStorePicClick();

    QString CmdFormatCaption() const { return m_formatCaption; }
    QString CmdUSBStoreCaption() const { return m_usbStoreCaption; }
    // Background of tstCardFormat; invalid until the first erase.
    QColor CardFormatColor() const { return m_cardFormatColor; }

    static QString EraseQuestion() { return QStringLiteral("Do you want to delete all Stored images?"); }
    static QColor Busy() { return QColor(255, 128, 128); }

Q_SIGNALS:
    void CaptionsChanged();
    void CardFormatChanged();

private:
    void SetFormatCaption(const QString &caption);
    void SetCardFormat(const QColor &color);
    void RecordErase(bool pass, const QString &reply, const QString &how);
    void RecordUsbStore(const CommandResult &result, bool on);

    UnitSession &m_session;
    Prompt &m_prompt;
    QString m_formatCaption = QStringLiteral("Erase all Pictures");
    QString m_usbStoreCaption = QStringLiteral("USB Store On");
    QColor m_cardFormatColor;
};
