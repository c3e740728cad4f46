#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The four checksums the unit and the Update tab work with. Every sum runs
// modulo 65536 over the file's bytes taken two at a time; a missing last
// byte of an odd-length file counts as zero.
struct FirmwareSums
{
    // The unit splits its flash at 48 KiB: below it words are little-endian,
    // above it the unit sums them big-endian.
    static constexpr int LowBlockEnd = 49152;

    quint16 ByteSum = 0;   // every byte
    quint16 WordSum = 0;   // little-endian words over the whole file
    quint16 LowSum = 0;    // little-endian words below LowBlockEnd
    quint16 HighSum = 0;   // big-endian words from LowBlockEnd on
};

FirmwareSums ComputeFirmwareSums(const QByteArray &bytes);

// Upper-case hexadecimal without leading zeros, at most the last four
// digits: 0x0ABC is "ABC", 0 is "0".
QString HexTail(quint32 value);
