#include "live/VideoRegisterPanel.h"

#include "resources/StringTable.h"

#include "device/UnitSession.h"
#include "device/ReplyText.h"

#include <QMap>

namespace {

struct BankSpec
{
    const char *heading;
    const char *reg;
    const char *captions[8];  // bit 0 first
};

const BankSpec kBanks[VideoRegisterPanel::BankCount] = {
    {"Port 9", "09", {"APER0", "APER1", "UPTCV", "VBLB", "VBSS0", "VBSS1", "PREF", "BYPS"}},
    {"Port 8", "08", {"VNOI0", "VNOI1", "HPLL", "VTRC", "Check1", "EXFIL", "FSEL", "AUFD"}},
    {"Port 3", "03", {"GAI18", "GAI28", "GAFIX", "HOLDG", "WPOFF", "VBSL", "HLNRS", "Check1"}},
    {"Port 2", "02", {"MODE0", "MODE1", "MODE2", "GUDL0", "GUDL1", "GUDL2", "FUSE0", "FUSE1"}},
};

// The fixed sets go out exactly as the unit has always been sent them,
// including the lower-case "a8".
const char *const kDefaults[6] = {"C:3702C0", "C:370333", "C:370888", "C:370901", "C:370A80", "C:370B47"};
const char *const kTest[6] = {"C:370286", "C:370320", "C:3708a8", "C:370965", "C:370A64", "C:370B56"};

QString Hex(int value)
{
    return QString::number(value, 16).toUpper();
}

bool IsHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

}

VideoRegisterPanel::VideoRegisterPanel(UnitSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    for (int b = 0; b < BankCount; ++b) {
        RegisterBank &bank = Ports[static_cast<size_t>(b)];
        bank.heading = QLatin1String(kBanks[b].heading);
        bank.reg = QLatin1String(kBanks[b].reg);
        for (int k = 0; k < 8; ++k)
            bank.captions[static_cast<size_t>(k)] = QLatin1String(kBanks[b].captions[k]);
    }
    m_known.fill(-1);
    connect(&m_session, &UnitSession::UnitArriving, this, &VideoRegisterPanel::ForgetUnit);
    // What was written to a unit is logged before it is given up or as it
    // leaves, never under the next unit.
    connect(&m_session, &UnitSession::UnitReleasing, this, &VideoRegisterPanel::RecordSession);
    connect(&m_session, &UnitSession::UnitRemoved, this, &VideoRegisterPanel::RecordSession);
}

bool VideoRegisterPanel::ParseRegisterReply(const QString &reply, int *value)
{
    if (ReplyText::Failed(reply) || reply.size() < 2)
        return false;
    const QString tail = reply.right(2);
    if (!IsHexDigit(tail.at(0)) || !IsHexDigit(tail.at(1)))
        return false;
    *value = tail.toInt(nullptr, 16);
    return true;
}

bool VideoRegisterPanel::ParseRegisterReply(const CommandResult &reply, int *value)
{
    return reply.ok() && ParseRegisterReply(reply.text, value);
}

int VideoRegisterPanel::RegisterValue(const QString &reply)
{
    int value = 0;
    return ParseRegisterReply(reply, &value) ? value : 0;
}

// Register work of this panel; merge: a newer request of the same kind
// takes the place of one still waiting.
static UnitSession::Operation PanelOperation(QObject *panel, const QString &name, const QString &what, bool merge,
                                             std::function<void()> run)
{
    UnitSession::Operation op = UnitSession::Operation::For(panel, name, what, std::move(run));
    if (merge)
        op.mergeKey = name;
    return op;
}

void VideoRegisterPanel::ForgetUnit()
{
    // What was set up for one unit is never written into the next: its
    // registers are shown again once they have been read from it.
    RecordSession();
    m_known.fill(-1);
    BrightPending = false;
    ContrastPending = false;
    sldrADCbright = 0;
    sldrADCcont = 0;
    TxtADCbright.clear();
    TxtADCCont.clear();
    for (Bank b : {Port9, Port8, Port3, Port2}) {
        RegisterBank &bank = port(b);
        bank.pending = false;
        bank.text.clear();
        bank.ticks.fill(false);
    }
    Q_EMIT Changed();
}

void VideoRegisterPanel::ReadVideoRegisters()
{
    m_session.Submit(PanelOperation(this, QStringLiteral("ReadVideoRegisters"), Txt(415), true, [this] {
        int value = 0;
        CommandResult reply = m_session.Command(QStringLiteral("C:380A"));
        TxtADCbright = reply.Shown();
        bool ok = ParseRegisterReply(reply, &value);
        Known(0x0A, ok ? value : -1);
        SetBrightness(ok ? value : 0);
        // A register that could not be read shows 0 but is not written back:
        // that would set the camera to a value nobody chose.
        if (!ok)
            BrightPending = false;
        Q_EMIT Changed();

        reply = m_session.Command(QStringLiteral("C:380B"));
        TxtADCCont = reply.Shown();
        ok = ParseRegisterReply(reply, &value);
        Known(0x0B, ok ? value : -1);
        SetContrast(ok ? value : 0);
        if (!ok)
            ContrastPending = false;
        Q_EMIT Changed();

        for (Bank b : {Port9, Port8, Port3, Port2}) {
            RegisterBank &bank = port(b);
            reply = m_session.Command(QStringLiteral("C:38") + bank.reg);
            ok = ParseRegisterReply(reply, &value);
            Known(bank.reg.toInt(nullptr, 16), ok ? value : -1);
            if (!ok)
                value = 0;
            bank.text = QString::number(value);
            for (int k = 0; k < 8; ++k)
                SetTick(b, k, (value >> k) & 1);
            if (!ok)
                bank.pending = false;
            Q_EMIT Changed();
        }
    }));
}

void VideoRegisterPanel::SliderChange(int &slider, QString &box, bool &pending, int value)
{
    value = qBound(0, value, 255);
    if (value == slider)
        return;
    slider = value;
    pending = true;
    box = QString::number(value);
    Q_EMIT Changed();
}

void VideoRegisterPanel::SetBrightness(int value)
{
    SliderChange(sldrADCbright, TxtADCbright, BrightPending, value);
}

void VideoRegisterPanel::SetContrast(int value)
{
    SliderChange(sldrADCcont, TxtADCCont, ContrastPending, value);
}

void VideoRegisterPanel::SetTick(Bank b, int bit, bool checked)
{
    if (bit < 0 || bit > 7)
        return;
    RegisterBank &bank = port(b);
    bool &tick = bank.ticks[static_cast<size_t>(bit)];
    if (tick == checked)
        return;
    int v = 0;
    if (!bank.Value(&v)) {
        // The box holds no number: its check boxes stay as they were, so
        // they never disagree with a value that was sent or read.
        Q_EMIT Notice(Txt(1011)
                          .arg(bank.heading, bank.text));
        Q_EMIT Changed();
        return;
    }
    tick = checked;
    v = checked ? (v | (1 << bit)) : (v & (255 - (1 << bit)));
    bank.text = QString::number(v);
    bank.pending = true;
    Q_EMIT Changed();
}

void VideoRegisterPanel::SetPortText(Bank b, const QString &text)
{
    RegisterBank &bank = port(b);
    if (bank.text == text)
        return;
    bank.text = text;
    Q_EMIT Changed();
}

void VideoRegisterPanel::SetBrightText(const QString &text)
{
    TxtADCbright = text;
    Q_EMIT Changed();
}

void VideoRegisterPanel::SetContrastText(const QString &text)
{
    TxtADCCont = text;
    Q_EMIT Changed();
}

void VideoRegisterPanel::LoadSet(const char *const commands[6])
{
    for (int i = 0; i < 6; ++i) {
        // "C:37" + register + value, both hex.
        const QString command = QLatin1String(commands[i]);
        WriteRegister(command.mid(4, 2).toInt(nullptr, 16), command.mid(6).toInt(nullptr, 16), command);
    }
    ReadVideoRegisters();
}

void VideoRegisterPanel::LoadDefaults()
{
    m_session.Submit(PanelOperation(this, QStringLiteral("LoadDefaults"), Txt(416), false, [this] {
        LoadSet(kDefaults);
    }));
}

void VideoRegisterPanel::LoadTest()
{
    m_session.Submit(PanelOperation(this, QStringLiteral("LoadTest"), Txt(416), false, [this] {
        LoadSet(kTest);
    }));
}

void VideoRegisterPanel::SendBank(Bank b)
{
    RegisterBank &bank = port(b);
    if (!bank.pending)
        return;
    // Cleared before the exchange: a change made while it runs stays
    // pending for the next picture instead of being lost.
    bank.pending = false;
    int v = 0;
    if (!bank.Value(&v)) {
        Q_EMIT Notice(Txt(1012)
                          .arg(bank.heading, bank.text));
        Q_EMIT Changed();
        return;
    }
    Q_EMIT Changed();
    const int reg = bank.reg.toInt(nullptr, 16);
    WriteRegister(reg, v, QStringLiteral("C:37") + bank.reg + Hex(v));
}

void VideoRegisterPanel::SendPendingWrites()
{
    m_session.Submit(PanelOperation(this, QStringLiteral("SendPendingWrites"), Txt(416), true, [this] {
        if (ContrastPending) {
            ContrastPending = false;
            Q_EMIT Changed();
            WriteRegister(0x0B, sldrADCcont, QStringLiteral("C:370B") + Hex(sldrADCcont));
        }
        if (BrightPending) {
            BrightPending = false;
            Q_EMIT Changed();
            WriteRegister(0x0A, sldrADCbright, QStringLiteral("C:370A") + Hex(sldrADCbright));
        }
        SendBank(Port9);
        SendBank(Port8);
        SendBank(Port2);
        SendBank(Port3);
    }));
}

void VideoRegisterPanel::Known(int reg, int value)
{
    if (reg >= 0 && reg < 256)
        m_known[static_cast<size_t>(reg)] = value;
}

CommandResult VideoRegisterPanel::WriteRegister(int reg, int value, const QString &command)
{
    const CommandResult result = m_session.Command(command);
    if (reg < 0 || reg > 255)
        return result;
    const QString confirmation = AuditLog::Confirmation(result);
    const int before = m_known[static_cast<size_t>(reg)];
    // Writes of one register that follow each other and were all taken
    // are one chain: 80->81->90, not an entry a slider step. A write of the
    // value the register holds already adds nothing to its chain.
    Written *last = nullptr;
    for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
        if (it->reg == reg) {
            last = &*it;
            break;
        }
    const bool taken = result.status == CommandResult::Status::Done;
    if (taken && last && last->confirmation == confirmation && last->values.last() == before) {
        if (value != before)
            last->values << value;
    } else {
        m_written << Written{reg, {before}, confirmation};
        if (value != before || !taken)
            m_written.last().values << value;
    }
    // A refused write leaves the register as it was; one not answered
    // leaves it unknown.
    if (result.status == CommandResult::Status::Done)
        Known(reg, value);
    else if (result.status != CommandResult::Status::Refused)
        Known(reg, -1);
    m_stamp = m_session.Audit && m_session.Audit->UnitShown ? m_session.Audit->UnitShown() : m_session.Stamp();
    return result;
}

QString VideoRegisterPanel::SessionWrites() const
{
    static const QMap<int, QString> names = {{0x0A, QStringLiteral("brightness")}, {0x0B, QStringLiteral("contrast")},
                                             {0x09, QStringLiteral("Port 9")},     {0x08, QStringLiteral("Port 8")},
                                             {0x03, QStringLiteral("Port 3")},     {0x02, QStringLiteral("Port 2")}};
    QStringList parts;
    for (const Written &w : m_written) {
        QStringList values;
        for (int v : w.values)
            values << (v < 0 ? QStringLiteral("??") : Hex(v).rightJustified(2, QLatin1Char('0')));
        // Written with the value it held.
        if (values.size() == 1)
            values << values.first();
        const QString reg = Hex(w.reg).rightJustified(2, QLatin1Char('0'));
        parts << QStringLiteral("%1 (%2) %3 %4")
                     .arg(reg, names.value(w.reg, QStringLiteral("register")), values.join(QStringLiteral("->")),
                          w.confirmation);
    }
    return parts.join(QStringLiteral("; "));
}

void VideoRegisterPanel::RecordSession()
{
    if (m_written.isEmpty())
        return;
    const QString writes = SessionWrites();
    m_written.clear();
    if (m_session.Audit)
        m_session.Audit->Record(m_stamp, QString::fromLatin1(AuditLog::RegistersWritten), QString(), QString(),
                                QStringLiteral("Live session, video converter registers (hex, before->written): ") + writes);
}
