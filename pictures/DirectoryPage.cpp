/*
 * Decodes a directory page in one of two layouts. A command reply has a two-digit decimal count at
 * bytes 4–5 and entries from byte 6. A bulk page has a 16-bit count in bytes 0–1 and entries from
 * byte 2. The Holds functions check the announced count against the buffer size. The Entries
 * functions stop at the last whole entry, so a short buffer yields fewer entries and nothing past
 * its end is read.
 */
#include "pictures/DirectoryPage.h"

namespace {

int DigitAt(const QByteArray &bytes, int i)
{
    // A byte past the end reads as '0', so a short reply gives digit 0 rather than an error. For
    // "OK :07", bytes 4 and 5 are '0' and '7', which gives 7.
    const char c = i < bytes.size() ? bytes.at(i) : '0';
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

QList<PictureEntry> Entries(const QByteArray &bytes, int first, int count, bool bulk)
{
    QList<PictureEntry> list;
    // qMax keeps the reservation at zero when first lies past the end of the buffer.
    list.reserve(qMax(0, qMin(count, (bytes.size() - first) / PictureEntry::Size)));
    for (int i = 0; i < count; ++i) {
        const int at = first + PictureEntry::Size * i;
        // A partial trailing entry ends the list.
        if (at + PictureEntry::Size > bytes.size())
            break;
        const char *p = bytes.constData() + at;
        list.append(bulk ? PictureEntry::FromBulkBytes(p) : PictureEntry::FromReplyBytes(p));
    }
    return list;
}

}

int DirectoryPage::ReplyCount(const QByteArray &reply)
{
    return 10 * DigitAt(reply, 4) + DigitAt(reply, 5);
}

int DirectoryPage::BulkCount(const QByteArray &page)
{
    if (page.size() < 2)
        return 0;
    // Bytes 0x01 0xF4 give 256 + 244 = 500, the bulk maximum.
    return 256 * static_cast<quint8>(page.at(0)) + static_cast<quint8>(page.at(1));
}

bool DirectoryPage::ReplyHolds(const QByteArray &reply, int count)
{
    // The product is computed in 64 bits, so a huge count cannot overflow into a false match.
    return count >= 0 && 6 + static_cast<qint64>(PictureEntry::Size) * count <= reply.size();
}

bool DirectoryPage::BulkHolds(const QByteArray &page, int count)
{
    return count >= 0 && 2 + static_cast<qint64>(PictureEntry::Size) * count <= page.size();
}

QList<PictureEntry> DirectoryPage::ReplyEntries(const QByteArray &reply, int count)
{
    return Entries(reply, 6, count, false);
}

QList<PictureEntry> DirectoryPage::BulkEntries(const QByteArray &page, int count)
{
    return Entries(page, 2, count, true);
}
