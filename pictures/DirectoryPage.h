#pragma once

#include <QByteArray>
#include <QList>

#include "pictures/PictureEntry.h"

// One page of the unit's picture directory: a count and that many entries.
// A full page means another one follows; a count above the page's maximum
// is a corrupt page.
namespace DirectoryPage {

constexpr int ReplyMax = 56;   // QV3, in the command reply after "OK :"
constexpr int BulkMax = 500;   // ZK4500s, one file-in transfer
// A bulk page comes in one buffer of the file-in pipe.
constexpr int BulkBytes = 63360;

// Count of a reply page: two decimal digits at bytes 4-5 of the reply;
// a character that is not a digit counts as 0.
int ReplyCount(const QByteArray &reply);
// Count of a bulk page: 16 bits, high byte first.
int BulkCount(const QByteArray &page);

// Whether a page really holds the count of entries it announces.
bool ReplyHolds(const QByteArray &reply, int count);
bool BulkHolds(const QByteArray &page, int count);

// The entries of a page; count is clipped to what the bytes hold.
QList<PictureEntry> ReplyEntries(const QByteArray &reply, int count);
QList<PictureEntry> BulkEntries(const QByteArray &page, int count);

}
