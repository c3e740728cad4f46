#include "info/UnitInfo.h"

#include "resources/StringTable.h"

#include "device/ReplyText.h"
#include "device/UnitSession.h"

UnitInfo::UnitInfo(UnitSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

QString UnitInfo::Ask(const char *box, const char *command)
{
    const CommandResult result = m_session.Command(QString::fromLatin1(command));
    m_results.insert(QString::fromLatin1(box), result);
    // Control bytes and zeros are shown escaped, as on the command line.
    return ReplyText::Visible(result.Shown());
}

void UnitInfo::Clear()
{
    for (QString *box : {&TxtCPU_ID, &TxtSoftVer, &TxtFwCur, &txtVERQV3, &TxtCPU_VER, &TxtADC_VER, &TxtSTFL_ID,
                         &TxtFWFL_ID, &TxtTAXI_NO, &TxtTAXI_STR, &TxtSerNO, &TxtTimeDate, &TxtPCB_VER})
        box->clear();
    m_results.clear();
    Q_EMIT Changed();
}

void UnitInfo::ReadUnitInfo()
{
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("ReadUnitInfo"), Txt(421), [this] { Read(); });
    op.mergeKey = op.name;
    m_session.Submit(std::move(op));
}

void UnitInfo::Read()
{
    for (QString *box : {&TxtCPU_ID, &TxtSoftVer, &TxtFwCur, &txtVERQV3, &TxtCPU_VER, &TxtADC_VER, &TxtSTFL_ID,
                         &TxtFWFL_ID, &TxtTAXI_NO, &TxtTAXI_STR, &TxtSerNO, &TxtTimeDate})
        box->clear();
    m_results.clear();
    Q_EMIT Changed();

    TxtCPU_ID = Ask("TxtCPU_ID", "C:20");
    TxtSoftVer = Ask("TxtSoftVer", "C:21");
    Q_EMIT FirmwareVersionRead(TxtSoftVer);
    TxtFwCur = TxtSoftVer;
    txtVERQV3 = TxtSoftVer;
    TxtSerNO = Ask("TxtSerNO", "C:22");
    TxtTimeDate = Ask("TxtTimeDate", "C:25");
    TxtCPU_VER = Ask("TxtCPU_VER", "C:26");
    TxtADC_VER = m_session.mode() == UnitMode::Zk4500s ? Ask("TxtADC_VER", "C:27") : QString::fromLatin1(NoAdc);
    TxtSTFL_ID = Ask("TxtSTFL_ID", "C:28");
    // The board version is the serial number's first two characters, and
    // like firmware versions it is compared as text. A unit whose serial
    // number could not be read has no board version to ask about.
    // A unit without a serial number has no board version either (not "FA").
    TxtPCB_VER = SerialNotSet() ? QString() : TxtSerNO.left(2);
    const QString board = m_session.facts().boardVersion();
    TxtFWFL_ID = !board.isEmpty() && board < QLatin1String("36") ? Ask("TxtFWFL_ID", "C:29") : QString::fromLatin1(NoFirmwareFlash);
    const CommandResult user = m_session.Command(QStringLiteral("C:35"));
    m_results.insert(QStringLiteral("TxtTAXI_NO"), user);
    m_results.insert(QStringLiteral("TxtTAXI_STR"), user);
    // Cut first, then made visible: an escape never moves the user text.
    TxtTAXI_NO = ReplyText::Visible(user.Shown().left(20));
    TxtTAXI_STR = ReplyText::Visible(user.Shown().mid(20, 20));
    Q_EMIT Changed();
    if (m_session.mode() == UnitMode::Zk4500s)
        Q_EMIT VideoRegistersWanted();
}

bool UnitInfo::SerialMissing() const
{
    return TxtSerNO.isEmpty() || TxtSerNO == QLatin1String("No USB");
}

bool UnitInfo::SerialNotSet() const
{
    const auto it = m_results.constFind(QStringLiteral("TxtSerNO"));
    return it != m_results.constEnd() && it->refusalCode() == 60;
}

QList<UnitInfo::Box> UnitInfo::Boxes() const
{
    QList<Box> boxes = {
        {"TxtCPU_ID", 133, TxtCPU_ID},
        {"TxtCPU_VER", 134, TxtCPU_VER},
        {"TxtADC_VER", 135, TxtADC_VER},
        {"TxtFWFL_ID", 136, TxtFWFL_ID},
        {"TxtSTFL_ID", 137, TxtSTFL_ID},
        {"TxtPCB_VER", 138, TxtPCB_VER},
        {"TxtSerNO", 140, TxtSerNO},
        {"TxtSoftVer", 141, TxtSoftVer},
        {"TxtTimeDate", 142, TxtTimeDate},
        {"TxtTAXI_NO", 144, TxtTAXI_NO},
        {"TxtTAXI_STR", 145, TxtTAXI_STR},
    };
    for (Box &box : boxes) {
        const auto it = m_results.constFind(QString::fromLatin1(box.name));
        if (it == m_results.constEnd())
            continue;
        box.status = it->status;
        box.refusalCode = it->refusalCode();
    }
    return boxes;
}
