/*
 * Sends the unit's one-shot housekeeping commands as named operations of the unit session. Submit
 * wraps each body, and the body fills a shared Outcome. The bodies send through Send, judge the
 * reply, and write an audit record when the session has an audit log. They also update the format
 * caption, the USB-store caption and the card-format colour, emitting a signal for each change. A
 * click returns the filled Outcome only when the session ran the body before Submit returned.
 * Otherwise it returns a default one that was not sent.
 */
#include "config/UnitHousekeeping.h"

#include "device/AuditLog.h"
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
    // Each part is zero-padded to two digits, and the year keeps only its last two. Month 3 and
    // hour 7 therefore give "03" and "07", so the command is always 4 + 12 characters.
    auto two = [](int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); };
    const QDate d = time.date();
    const QTime t = time.time();
    return QStringLiteral("C:24") + two(d.year() % 100) + two(d.month()) + two(d.day()) + two(t.hour())
        + two(t.minute()) + two(t.second());
}

UnitHousekeeping::Outcome UnitHousekeeping::Send(const QString &command)
{
    Outcome outcome;
    // sent is set even when the reply failed. confirmed starts as reply.ok(), and callers may
    // tighten it.
    outcome.reply = m_session.Command(command);
    outcome.sent = true;
    outcome.confirmed = outcome.reply.ok();
    return outcome;
}

UnitHousekeeping::Outcome UnitHousekeeping::Submit(const QString &name, const QString &what,
                                                   std::function<void(Outcome &)> body)
{
    // The outcome is shared with the operation: a click while the unit is
    // busy queues it, and it runs after this function has returned.
    auto outcome = std::make_shared<Outcome>();
    UnitSession::Operation op;
    op.name = name;
    op.what = what;
    op.OwnedBy(this);
    op.run = [outcome, body = std::move(body)] { body(*outcome); };
    m_session.Submit(std::move(op));
    // This is a copy taken now. If the session ran the body inline it holds the result; otherwise
    // it is still default (sent false), and a later run fills only the shared copy.
    return *outcome;
}

UnitHousekeeping::Outcome UnitHousekeeping::CmdRTCUpdateClick(const QDateTime &now)
{
    // The time is taken when the operation runs: a sync that waited its
    // turn sets the time of its turn, not of the click.
    const bool fixed = now.isValid();
    return Submit(QStringLiteral("CmdRTCUpdate"), Txt(401), [this, now, fixed](Outcome &outcome) {
        // Every later picture's time stamp follows from this: the log keeps
        // the unit's clock as it was and as it is after.
        const CommandResult before = m_session.Command(QStringLiteral("C:25"));
        const QDateTime when = fixed ? now : QDateTime::currentDateTime();
        outcome = Send(ClockCommand(when));
        // The second read lets the log show whether the unit actually took the new time.
        const CommandResult after = m_session.Command(QStringLiteral("C:25"));
        if (m_session.Audit) {
            // A failed read is logged as "(not read)" instead of dropping the record.
            auto clock = [](const CommandResult &r) { return r.ok() ? r.text : QStringLiteral("(not read)"); };
            m_session.Audit->Record(QString::fromLatin1(AuditLog::ClockSynchronised), QString(), QString(),
                                    QStringLiteral("unit clock before %1, set to workstation time %2, after %3; %4")
                                        .arg(clock(before), AuditLog::TimeText(when), clock(after),
                                             AuditLog::Confirmation(outcome.reply)));
        }
        // The signal is emitted whether or not the unit confirmed. For a queued sync it is the
        // only way the result reaches anyone, because the click returned an outcome that was not
        // sent.
        Q_EMIT ClockSyncEnded(outcome);
    });
}

UnitHousekeeping::Outcome UnitHousekeeping::CmdFormatClick()
{
    return Submit(QStringLiteral("CmdFormat"), Txt(402), [this](Outcome &outcome) {
        // The caption changes before the question. If the operator declines, it stays at
        // Txt(1008).
        SetFormatCaption(Txt(1008));
        if (!m_prompt.YesNo(EraseQuestion()))
            return;
        outcome = Send(QStringLiteral("C:59"));
        // Success is an acknowledgement without data; this button also
        // takes a single blank.
        outcome.confirmed = outcome.reply.ok()
            && (outcome.reply.text.isEmpty() || outcome.reply.text == QLatin1String(" "));
        RecordErase(outcome, QStringLiteral("Erase all Pictures"));
        SetFormatCaption(outcome.confirmed ? Txt(1009) : Txt(1010));
        SetCardFormat(outcome.confirmed ? QColor(0, 255, 0) : QColor(255, 0, 0));
    });
}

UnitHousekeeping::Outcome UnitHousekeeping::CommissionFormat()
{
    return Submit(QStringLiteral("CommissionFormat"), Txt(402), [this](Outcome &outcome) {
        // The busy colour is shown before the command goes out. No question is asked on this path.
        SetCardFormat(Busy());
        outcome = Send(QStringLiteral("C:59"));
        // This is stricter than CmdFormatClick: a reply of one blank counts as failure here.
        outcome.confirmed = outcome.reply.ok() && outcome.reply.text.isEmpty();
        RecordErase(outcome, QStringLiteral("commissioning card format"));
        SetCardFormat(outcome.confirmed ? QColor(0, 255, 0) : QColor(255, 0, 0));
    });
}

void UnitHousekeeping::RecordErase(const Outcome &outcome, const QString &how)
{
    // An erase the unit did not confirm may still have removed pictures:
    // it is logged with the unit's answer.
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::Erased), QString(), QString(),
                             (outcome.confirmed ? QStringLiteral("unit reported success")
                                                : QStringLiteral("unit answered \"%1\"").arg(ReplyText::Printable(outcome.reply.Shown())))
                                 + QStringLiteral("; ") + how);
}

void UnitHousekeeping::RecordUsbStore(const Outcome &outcome, bool on)
{
    // Without an audit log, the switch goes unrecorded.
    if (m_session.Audit)
        m_session.Audit->Record(QString::fromLatin1(AuditLog::UsbStoreSwitched), QString(), QString(),
                                QStringLiteral("%1; %2").arg(on ? QStringLiteral("on") : QStringLiteral("off"),
                                                            AuditLog::Confirmation(outcome.reply)));
}

UnitHousekeeping::Outcome UnitHousekeeping::CmdUSBStoreClick()
{
    return Submit(QStringLiteral("CmdUSBStore"), Txt(403), [this](Outcome &outcome) {
        // The current caption decides the direction. The caption flips whatever the unit answers:
        // when switching on it changes after the command, when switching off before it.
        if (m_usbStoreCaption == Txt(210)) {
            outcome = Send(QStringLiteral("C:341"));
            RecordUsbStore(outcome, true);
            m_usbStoreCaption = Txt(211);
            Q_EMIT CaptionsChanged();
        } else {
            m_usbStoreCaption = Txt(210);
            Q_EMIT CaptionsChanged();
            outcome = Send(QStringLiteral("C:340"));
            RecordUsbStore(outcome, false);
        }
    });
}

UnitHousekeeping::Outcome UnitHousekeeping::CmdStorePicClick()
{
    // Only Send's plain acknowledgement check applies, so confirmed is reply.ok().
    return Submit(QStringLiteral("CmdStorePic"), Txt(404),
                  [this](Outcome &outcome) { outcome = Send(QStringLiteral("C:39")); });
}

void UnitHousekeeping::SetFormatCaption(const QString &caption)
{
    m_formatCaption = caption;
    Q_EMIT CaptionsChanged();
}

void UnitHousekeeping::SetCardFormat(const QColor &color)
{
    // CardFormatChanged is emitted even when the colour is the same.
    m_cardFormatColor = color;
    Q_EMIT CardFormatChanged();
}
