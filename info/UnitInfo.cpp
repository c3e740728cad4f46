#include "info/UnitInfo.h"

#include "device/UnitSession.h"

UnitInfo::UnitInfo(UnitSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

QString UnitInfo::Ask(const char *command)
{
    return m_session.Command(QString::fromLatin1(command)).Shown();
}

void UnitInfo::Clear()
{
    for (QString *box : {&TxtCPU_ID, &TxtSoftVer, &TxtFwCur, &txtVERQV3, &TxtCPU_VER, &TxtADC_VER, &TxtSTFL_ID,
                         &TxtFWFL_ID, &TxtTAXI_NO, &TxtTAXI_STR, &TxtSerNO, &TxtTimeDate, &TxtPCB_VER})
        box->clear();
    Q_EMIT Changed();
}

void UnitInfo::ReadUnitInfo()
{
    m_session.Run(QStringLiteral("ReadUnitInfo"), [this] { Read(); });
}

void UnitInfo::Read()
{
    for (QString *box : {&TxtCPU_ID, &TxtSoftVer, &TxtFwCur, &txtVERQV3, &TxtCPU_VER, &TxtADC_VER, &TxtSTFL_ID,
                         &TxtFWFL_ID, &TxtTAXI_NO, &TxtTAXI_STR, &TxtSerNO, &TxtTimeDate})
        box->clear();
    Q_EMIT Changed();

    TxtCPU_ID = Ask("C:20");
    TxtSoftVer = Ask("C:21");
    Q_EMIT FirmwareVersionRead(TxtSoftVer);
    TxtFwCur = TxtSoftVer;
    txtVERQV3 = TxtSoftVer;
    TxtSerNO = Ask("C:22");
    TxtTimeDate = Ask("C:25");
    TxtCPU_VER = Ask("C:26");
    TxtADC_VER = m_session.mode() == UnitMode::Zk4500s ? Ask("C:27") : QString::fromLatin1(NoAdc);
    TxtSTFL_ID = Ask("C:28");
    // The board version is the serial number's first two characters, and
    // like firmware versions it is compared as text. A unit whose serial
    // number could not be read has no board version to ask about.
    TxtPCB_VER = TxtSerNO.left(2);
    const QString board = m_session.facts().boardVersion();
    TxtFWFL_ID = !board.isEmpty() && board < QLatin1String("36") ? Ask("C:29") : QString::fromLatin1(NoFirmwareFlash);
    const QString user = Ask("C:35");
    TxtTAXI_NO = user.left(20);
    TxtTAXI_STR = user.mid(20, 20);
    Q_EMIT Changed();
    if (m_session.mode() == UnitMode::Zk4500s)
        Q_EMIT VideoRegistersWanted();
}

bool UnitInfo::SerialMissing() const
{
    return TxtSerNO.isEmpty() || TxtSerNO == QLatin1String("No USB");
}

QList<UnitInfo::Box> UnitInfo::Boxes() const
{
    return {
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
}
