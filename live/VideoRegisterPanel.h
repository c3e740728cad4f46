#pragma once

#include "device/AuditLog.h"
#include "device/UnitSession.h"
#include "live/RegisterBank.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class UnitSession;
struct CommandResult;

// The video converter's six registers as the Live Images tab shows them:
// brightness (0A) and contrast (0B) on sliders, registers 09, 08, 03 and 02
// bit by bit. Changes are only marked pending here; the live loop writes
// them between two pictures (SendPendingWrites), never while a picture
// request is outstanding.
class VideoRegisterPanel : public QObject
{
    Q_OBJECT
public:
    enum Bank { Port9, Port8, Port3, Port2 };
    static constexpr int BankCount = 4;

    explicit VideoRegisterPanel(UnitSession &session, QObject *parent = nullptr);

    // Sliders (0 ... 255) and their boxes.
    int sldrADCbright = 0;
    int sldrADCcont = 0;
    QString TxtADCbright = QStringLiteral("Text4");
    QString TxtADCCont = QStringLiteral("Text4");
    bool BrightPending = false;
    bool ContrastPending = false;

    // Banks in the order Port 9, Port 8, Port 3, Port 2 (index by Bank).
    std::array<RegisterBank, BankCount> Ports;
    RegisterBank &port(Bank b) { return Ports[static_cast<size_t>(b)]; }
    const RegisterBank &port(Bank b) const { return Ports[static_cast<size_t>(b)]; }

    // Reads the six registers from the unit into the panel. Controls whose
    // value changes raise their change handling, so they become pending.
    void ReadVideoRegisters();
    // Another unit arrives: nothing set for the one before stays pending
    // or shown.
    void ForgetUnit();

    // A slider moved (no effect when the value is the same).
    void SetBrightness(int value);
    void SetContrast(int value);
    // Check box `bit` of a bank set or cleared (no effect when unchanged).
    void SetTick(Bank bank, int bit, bool checked);
    // Text typed into a value box; nothing is sent for it by itself.
    void SetPortText(Bank bank, const QString &text);
    void SetBrightText(const QString &text);
    void SetContrastText(const QString &text);

    // "Load Defaults" and "Load Test": write the fixed set, then read back.
    void LoadDefaults();
    void LoadTest();

    // Writes every pending register: contrast, brightness, Port 9, 8, 2, 3.
    void SendPendingWrites();

    // Register writes change the unit, so they are logged: not one line a
    // click, but one line for a Live session, written when the session ends
    // (the loop ends, the tab is left, the unit leaves or is given up, the
    // window closes). It lists each register written, its value before and
    // the values written (hex), and how the unit took them. Nothing to log:
    // nothing is written.
    void RecordSession();
    // The writes not logged yet, as the line will list them.
    QString SessionWrites() const;

    // Register value from a read reply: its last two characters in hex; 0
    // for a failed read or a reply that does not end in two hex digits.
    static bool ParseRegisterReply(const QString &reply, int *value);
    static bool ParseRegisterReply(const CommandResult &reply, int *value);
    static int RegisterValue(const QString &reply);

Q_SIGNALS:
    // Any control value, box text or pending flag changed.
    void Changed();
    // Something the operator must know, such as a value box that holds no
    // register value (shown in the tab's status line).
    void Notice(const QString &text);

private:
    void SliderChange(int &slider, QString &box, bool &pending, int value);
    void SendBank(Bank bank);
    void LoadSet(const char *const commands[6]);
    // Sends one register write and keeps it for the session's audit line.
    CommandResult WriteRegister(int reg, int value, const QString &command);
    void Known(int reg, int value);

    // One register's writes of this session in a row, each taken alike.
    struct Written
    {
        int reg = 0;
        QList<int> values;  // the value before (-1: not known), then each new one written
        QString confirmation;
    };

    UnitSession &m_session;
    // The registers as last read or confirmed; -1 not known.
    std::array<int, 256> m_known;
    QList<Written> m_written;
    // The unit the writes went to, as it was at the last of them.
    AuditStamp m_stamp;
};
