#include "config/UnitHousekeeping.h"

#include "device/AuditLog.h"
#include "device/CommandResult.h"
#include "device/UnitSession.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

UnitHousekeeping::UnitHousekeeping(UnitSession &session, Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_prompt(prompt)
{
}

QString UnitHousekeeping::ClockCommand(const QDateTime &time)
{
    auto two = [](int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); };
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("C:24") + two(d.year() % 100) + two(d.month()) + two(d.day()) + two(t.hour())
        + two(t.minute()) + two(t.second());
}

QString UnitHousekeeping::CmdRTCUpdateClick(const QDateTime &now)
{
    return SetClock(now).Shown();
}

CommandResult UnitHousekeeping::SetClock(const QDateTime &time)
{
    CommandResult set;
    m_session.Run(QStringLiteral("SetClock"), [&] {
        // Every later picture's time stamp follows from this: the log keeps
        // the unit's clock as it was and as it is after.
        const CommandResult before = m_session.Command(QStringLiteral("C:25"));
        set = m_session.Command(ClockCommand(time));
        const CommandResult after = m_session.Command(QStringLiteral("C:25"));
        if (m_session.Audit) {
            auto clock = [](const CommandResult &r) { return r.ok() ? r.text : QStringLiteral("(not read)"); };
            m_session.Audit->Record(QString::fromLatin1(AuditLog::ClockSynchronised), QString(), QString(),
                                    QStringLiteral("unit clock before %1, set to workstation time %2, after %3; %4")
                                        .arg(clock(before), AuditLog::TimeText(time), clock(after),
                                             AuditLog::Confirmation(set)));
        }
    });
    return set;
}

bool UnitHousekeeping::CmdFormatClick()
{
    SetFormatCaption(QStringLiteral("Formatting"));
    if (!m_prompt.YesNo(EraseQuestion()))
        return false;
    const bool pass = EraseAllPictures();
    SetFormatCaption(pass ? QStringLiteral("Pass") : QStringLiteral("Fail"));
    SetCardFormat(pass ? QColor(0, 255, 0) : QColor(255, 0, 0));
    return pass;
}

bool UnitHousekeeping::EraseAllPictures()
{
    CommandResult result;
    m_session.Run(QStringLiteral("EraseAllPictures"), [&] { result = m_session.Command(QStringLiteral("C:59")); });
    // The unit confirms with no data (some firmware sends one blank).
    const bool pass = result.ok() && (result.text.isEmpty() || result.text == QLatin1String(" "));
    RecordErase(pass, result.Shown(), QStringLiteral("Erase all Pictures"));
    return pass;
}

bool UnitHousekeeping::CommissionFormat()
{
    SetCardFormat(Busy());
    const QString reply = m_session.Command(QStringLiteral("C:59")).Shown();
    const bool pass = reply.isEmpty();
    RecordErase(pass, reply, QStringLiteral("commissioning card format"));
    SetCardFormat(pass ? QColor(0, 255, 0) : QColor(255, 0, 0));
    return pass;
}

void UnitHousekeeping::RecordErase(bool pass, const QString &reply, const QString &how)
{
    // An erase the unit did not confirm may still have removed pictures:
    // it is logged with the unit's answer.
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::Erased), QString(), QString(),
                             (pass ? QStringLiteral("unit reported success")
                                   : QStringLiteral("unit answered \"%1\"").arg(ReplyText::Printable(reply)))
                                 + QStringLiteral("; ") + how);
}

void UnitHousekeeping::CmdUSBStoreClick()
{
    if (m_usbStoreCaption == Txt(210)) {
        RecordUsbStore(m_session.Command(QStringLiteral("C:341")), true);
        m_usbStoreCaption = Txt(211);
        Q_EMIT CaptionsChanged();
    } else {
        m_usbStoreCaption = Txt(210);
        Q_EMIT CaptionsChanged();
        RecordUsbStore(m_session.Command(QStringLiteral("C:340")), false);
    }
}

void UnitHousekeeping::RecordUsbStore(const CommandResult &result, bool on)
{
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::UsbStoreSwitched), QString(), QString(),
                                QStringLiteral("%1; %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"),
                                                            AuditLog::Confirmation(result)));
}

void UnitHousekeeping::CmdStorePicClick()
{
    m_session.Command(QStringLiteral("C:39")).Shown();
}

void UnitHousekeeping::SetFormatCaption(const QString &caption)
{
    m_formatCaption = caption;
    Q_EMIT CaptionsChanged();
}

void UnitHousekeeping::SetCardFormat(const QColor &color)
{
    m_cardFormatColor = color;
    Q_EMIT CardFormatChanged();
}
