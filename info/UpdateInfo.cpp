#include "info/UpdateInfo.h"

#include "resources/StringTable.h"

#include "device/ReplyText.h"
#include "device/UnitSession.h"
#include "info/UnitInfo.h"

UpdateInfo::UpdateInfo(UnitSession &session, UnitInfo &info, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_info(info)
{
}

void UpdateInfo::ReadUpdateInfo()
{
    // A running picture download stops before its next picture; this read
    // waits its turn behind it.
    Q_EMIT StopRequested();
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("ReadUpdateInfo"), Txt(421), [this] { Read(); });
    op.mergeKey = op.name;
    m_session.Submit(std::move(op));
}

void UpdateInfo::Read()
{
    // Fields are cut from the reply first and made visible after, so an
    // escaped byte never shifts the fields behind it.
    // Sums come only from a reply: "No USB" or "FAIL" cut to four
    // characters would read as a sum ("USB", "SB").
    const CommandResult sumsReply = m_session.Command(QStringLiteral("C:50"));
    const QString sums = sumsReply.ok() ? sumsReply.Shown() : QString();
    txtUnitCsum3 = ReplyText::Visible(sums.right(4));
    txtUnitCsum4 = ReplyText::Visible(sums.mid(4, 4));

    m_info.TxtSoftVer = ReplyText::Visible(m_session.Command(QStringLiteral("C:21")).Shown());
    Q_EMIT m_info.FirmwareVersionRead(m_info.TxtSoftVer);
    Qv3SetVisible = Qv3SetFor(m_session.mode());

    const CommandResult cardReply = m_session.Command(QStringLiteral("C:46"));
    const QString card = cardReply.ok() ? cardReply.Shown() : QString();
    txtVERQV3SD = ReplyText::Visible(card.right(4));
    txtCSUMQV3BOOTSD = ReplyText::Visible(card.left(4));
    txtCSUMQV3FWSD = ReplyText::Visible(card.mid(4, 4));

    m_info.TxtFwCur = m_info.TxtSoftVer;
    m_info.txtVERQV3 = m_info.TxtSoftVer;
    Q_EMIT m_info.Changed();
    Q_EMIT Changed();
}
