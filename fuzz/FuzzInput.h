#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzzer's bytes taken apart: a few leading bytes choose numbers, the
// rest is the text or data under test.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    // One byte, 0 once the input is used up.
    int Byte()
    {
        if (m_pos >= m_size)
            return 0;
        return m_data[m_pos++];
    }
    // A 16-bit number, high byte first.
    int Word() { return 256 * Byte() + Byte(); }
    // Up to max bytes, as many as are left when fewer.
    QByteArray Bytes(size_t max)
    {
        const size_t n = m_size - m_pos < max ? m_size - m_pos : max;
        QByteArray b(reinterpret_cast<const char *>(m_data + m_pos), static_cast<int>(n));
        m_pos += n;
        return b;
    }
    QByteArray Rest() { return Bytes(m_size - m_pos); }
    // The bytes as 8-bit text, the way replies and file names reach the parsers.
    static QString Latin1(const QByteArray &b) { return QString::fromLatin1(b); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Each run allocates and frees thousands of small strings. Recording a deep
// stack for every allocation and holding 256 MB of freed memory back from
// reuse cost more than the parsing itself; a crash report still shows the
// whole stack of the bad access, and memory freed within a run stays
// poisoned long enough to catch its use after free.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=4:quarantine_size_mb=16";
}

// A property the parsers promise, checked on every input: a broken one
// stops the run like a crash, with the input kept.
#define FUZZ_CHECK(cond)                                                                      \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)
