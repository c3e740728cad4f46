#pragma once

#include "device/UsbStatus.h"

#include <QList>
#include <QPair>

// The statuses of finished writes a pipe keeps for WriteResult, oldest
// first. A caller that never asks for them does not make the list grow
// without end: past 64 the oldest goes.
class WriteResults
{
public:
    void Add(int tag, uint32_t status)
    {
        if (m_results.size() >= Max)
            m_results.removeFirst();
        m_results.append(qMakePair(tag, status));
    }
    // The oldest status with its buffer's tag, or NoResult when none is left.
    uint32_t Take(int &tag)
    {
        if (m_results.isEmpty())
            return UsbStatus::NoResult;
        const auto result = m_results.takeFirst();
        tag = result.first;
        return result.second;
    }
    void Clear() { m_results.clear(); }

    static constexpr int Max = 64;

private:
    QList<QPair<int, uint32_t>> m_results;
};
