#include "config/UnitHousekeeping.h"

#include "device/AuditLog.h"
#include "device/DeviceLink.h"
#include "device/Prompt.h"
#include "device/ReplyText.h"
#include "resources/StringTable.h"

UnitHousekeeping::UnitHousekeeping(DeviceLink &link, Prompt &prompt, QObject *parent)
    : QObject(parent)
    , m_link(link)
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
    return m_link.DownLoadCommand(ClockCommand(now));
}

bool UnitHousekeeping::CmdFormatClick()
{
    SetFormatCaption(QStringLiteral("Formatting"));
    if (!m_prompt.YesNo(EraseQuestion()))
        return false;
    const QString reply = m_link.DownLoadCommand(QStringLiteral("C:59"));
    const bool pass = reply.isEmpty() || reply == QLatin1String(" ");
    RecordErase(pass, reply);
    SetFormatCaption(pass ? QStringLiteral("Pass") : QStringLiteral("Fail"));
    SetCardFormat(pass ? QColor(0, 255, 0) : QColor(255, 0, 0));
    return pass;
}

bool UnitHousekeeping::CommissionFormat()
{
    SetCardFormat(Busy());
    const QString reply = m_link.DownLoadCommand(QStringLiteral("C:59"));
    const bool pass = reply.isEmpty();
    RecordErase(pass, reply);
    SetCardFormat(pass ? QColor(0, 255, 0) : QColor(255, 0, 0));
    return pass;
}

void UnitHousekeeping::RecordErase(bool pass, const QString &reply)
{
    // An erase the unit did not confirm may still have removed pictures:
    // it is logged with the unit's answer.
    if (m_link.Audit)
        m_link.Audit->Record(QString::fromLatin1(AuditLog::Erased), QString(), QString(),
                             pass ? QStringLiteral("unit reported success")
                                  : QStringLiteral("unit answered \"%1\"").arg(ReplyText::Printable(reply)));
}

void UnitHousekeeping::CmdUSBStoreClick()
{
    if (m_usbStoreCaption == Txt(210)) {
        m_link.DownLoadCommand(QStringLiteral("C:341"));
        m_usbStoreCaption = Txt(211);
        Q_EMIT CaptionsChanged();
    } else {
        m_usbStoreCaption = Txt(210);
        Q_EMIT CaptionsChanged();
        m_link.DownLoadCommand(QStringLiteral("C:340"));
    }
}

void UnitHousekeeping::CmdStorePicClick()
{
    m_link.DownLoadCommand(QStringLiteral("C:39"));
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
