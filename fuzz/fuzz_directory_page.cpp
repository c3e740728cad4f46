// Picture directory pages in both formats: the QV3's reply page (count as
// two decimal digits, entries of plain bytes) and the ZK4500s's file-in
// page (16-bit count, packed BCD entries).
#include "FuzzInput.h"
#include "pictures/DirectoryPage.h"
#include "pictures/PictureNames.h"

namespace {

void CheckEntries(const QList<PictureEntry> &entries, int count, int bytes, int first)
{
    FUZZ_CHECK(entries.size() <= qMax(0, count));
    FUZZ_CHECK(entries.size() * PictureEntry::Size <= qMax(0, bytes - first));
    for (const PictureEntry &e : entries) {
        FUZZ_CHECK(e.ImageDate.size() >= 8);
        FUZZ_CHECK(e.ImageTime.size() >= 8);
        const QString request = e.PictureRequest();
        FUZZ_CHECK(request.startsWith(e.FileNumber));
        const QString n8 = PictureNames::N8(request);
        FUZZ_CHECK(!n8.isEmpty() || request.isEmpty());
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), static_cast<int>(size));

    const int replyCount = DirectoryPage::ReplyCount(page);
    FUZZ_CHECK(replyCount >= 0 && replyCount <= 99);
    CheckEntries(DirectoryPage::ReplyEntries(page, replyCount), replyCount, page.size(), 6);

    const int bulkCount = DirectoryPage::BulkCount(page);
    FUZZ_CHECK(bulkCount >= 0 && bulkCount <= 0xFFFF);
    CheckEntries(DirectoryPage::BulkEntries(page, bulkCount), bulkCount, page.size(), 2);
    // Callers clip a corrupt count to the page's maximum before asking. When
    // clipping leaves the same number of whole entries on the page, that is
    // the call just checked.
    const int onPage = qMax(0, (page.size() - 2) / PictureEntry::Size);
    if (qMin(bulkCount, onPage) != qMin(int(DirectoryPage::BulkMax), onPage))
        CheckEntries(DirectoryPage::BulkEntries(page, DirectoryPage::BulkMax), DirectoryPage::BulkMax, page.size(), 2);
    return 0;
}
