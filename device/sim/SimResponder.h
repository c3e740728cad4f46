#pragma once

#include "device/sim/SimTypes.h"

// Collects what the simulated unit does in answer to one host write.
class SimResponder
{
public:
    explicit SimResponder(uint8_t replyEndpoint) : m_replyEndpoint(replyEndpoint) {}

    // "OK :" and data on the reply pipe.
    void Reply(const QByteArray &data = QByteArray(), int delayMs = 0) { Raw(m_replyEndpoint, QByteArrayLiteral("OK :") + data, delayMs); }
    void Reply(const QString &data, int delayMs = 0) { Reply(data.toLatin1(), delayMs); }
    // Any bytes on the reply pipe, for refusals such as "FAIL :60".
    void RawReply(const QByteArray &data, int delayMs = 0) { Raw(m_replyEndpoint, data, delayMs); }
    // One transfer on the file-in pipe (endpoint 0x84).
    void FileIn(const QByteArray &data, int delayMs = 0) { Raw(0x84, data, delayMs); }
    // The first part of a file-in transfer that never ends (see SimAction::partial).
    void FileInPart(const QByteArray &data, int delayMs = 0)
    {
        Raw(0x84, data, delayMs);
        m_actions.back().partial = true;
    }
    void Raw(uint8_t endpoint, const QByteArray &data, int delayMs = 0)
    {
        SimAction a;
        a.kind = SimAction::In;
        a.endpoint = endpoint;
        a.data = data;
        a.delayMs = delayMs;
        m_actions.push_back(a);
    }
    void Remove(int delayMs = 0) { Push(SimAction::Remove, delayMs); }
    void Restart(int delayMs) { Push(SimAction::Restart, delayMs); }

    std::vector<SimAction> &actions() { return m_actions; }
    uint8_t replyEndpoint() const { return m_replyEndpoint; }

private:
    void Push(SimAction::Kind kind, int delayMs)
    {
        SimAction a;
        a.kind = kind;
        a.delayMs = delayMs;
        m_actions.push_back(a);
    }
    uint8_t m_replyEndpoint;
    std::vector<SimAction> m_actions;
};
