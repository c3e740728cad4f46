/*
 * Simulates the unit's picture store. Generate builds picture records from the options, and
 * SimPictureMaker renders each picture on demand from its record and the seed. "C:5500" and
 * "C:5501" list the records page by page. "C:54" with a number opens a picture: a ZK4500s sends it
 * whole on its file-in pipe, and a QV3 hands it out in 512-byte blocks on each "C:54#". Options
 * add damaged pages, short pages and a cable pulled during a chosen fetch.
 */
#include "device/sim/SimPictures.h"

#include "device/sim/SimConfig.h"
#include "device/sim/SimPictureMaker.h"
#include "device/sim/SimUnit.h"

#include <QJsonArray>
#include <random>

namespace {

// Entries per page: up to 500 on a ZK4500s page, up to 56 in a QV3 reply.
constexpr int BulkPageMax = 500;
constexpr int ReplyPageMax = 56;
constexpr int BlockSize = 512;

char Bcd(int value)
{
    return static_cast<char>(((value / 10) << 4) | (value % 10));
}

QByteArray Entry(const SimPictures::Picture &p, bool bulk)
{
    QByteArray e;
    const QDate d = p.taken.date();
    const QTime t = p.taken.time();
    const int values[8] = {d.year() / 100, d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second(), p.hundredths};
    // The ZK4500s writes its file numbers left-aligned; the QV3 with zeros.
    e = bulk ? QByteArray::number(p.fileNumber).leftJustified(8, ' ', true)
             : QByteArray::number(p.fileNumber).rightJustified(8, '0', true);
    for (int i = 0; i < 8; ++i)
        e += bulk ? Bcd(values[i]) : static_cast<char>(values[i]);
    // Byte 14 is the seconds byte. Its top bit is free in both encodings, since seconds stay at or
    // below 59 (0x59 in BCD).
    if (p.flagged)
        e[14] = static_cast<char>(static_cast<quint8>(e[14]) | 0x80);
    e += static_cast<char>(p.trigger & 0xFF);
    e += '\0';
    return e;
}

}

QByteArray SimPictures::BulkEntry(const Picture &picture)
{
    return Entry(picture, true);
}

QByteArray SimPictures::ReplyEntry(const Picture &picture)
{
    return Entry(picture, false);
}

void SimPictures::Generate(const SimOptions &o)
{
    m_seed = o.seed;
    // A unit new from the factory has taken no pictures yet.
    const int count = qMax(0, o.value(QStringLiteral("pictures"), o.flag(QStringLiteral("new-unit")) ? QStringLiteral("0")
                                                                                                : QStringLiteral("24")).toInt());
    const QStringList range = o.value(QStringLiteral("picture-size"), QStringLiteral("4000:90000")).split(QLatin1Char(':'));
    // "low:high" in bytes. A single number gives a fixed size, and high is raised to low if
    // smaller.
    const int low = qMax(0, range.value(0).toInt());
    const int high = qMax(low, range.size() > 1 ? range.value(1).toInt() : low);
    corruptPages = o.value(QStringLiteral("corrupt-pages"), QStringLiteral("0")).toInt();
    corruptFrom = qMax(0, o.value(QStringLiteral("corrupt-from"), QStringLiteral("0")).toInt());
    shortPages = o.value(QStringLiteral("short-pages"), QStringLiteral("0")).toInt();
    removeInPicture = o.value(QStringLiteral("remove-in-picture"), QStringLiteral("0")).toInt();

    std::mt19937 random(m_seed ^ 0x5049u);
    // Triggers as a taxi sees them: mostly doors, some top light, a few alarms.
    static const int usual[] = {1, 6, 1, 6, 1, 6, 8, 9, 2, 0, 3, 4, 5, 7};
    QDateTime when(QDate(2011, 3, 1), QTime(7, 30, 0));
    // Numbers start at 1 to 40 and rise by 1 or 2, so each is unique and larger than the one
    // before.
    int number = 1 + static_cast<int>(random() % 40);
    pictures.clear();
    pictures.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Picture p;
        p.fileNumber = number;
        number += 1 + static_cast<int>(random() % 2);
        when = when.addSecs(20 + static_cast<int>(random() % 5000));
        p.taken = when;
        p.hundredths = static_cast<int>(random() % 100);
        // One picture in 30 gets any trigger from 0 to 255, and the rest draw from usual; one in
        // 20 is flagged.
        p.trigger = random() % 30 == 0 ? static_cast<int>(random() % 256) : usual[random() % std::size(usual)];
        p.flagged = random() % 20 == 0;
        p.size = low + static_cast<int>(random() % static_cast<quint32>(high - low + 1));
        pictures.push_back(p);
    }
}

void SimPictures::Register(SimUnit &unit)
{
    Generate(unit.options());
    if (SimConfig *config = unit.Module<SimConfig>()) {
        config->ErasePictures = [this] { pictures.clear(); };
        // A picture taken on command, as the serial trigger does.
        config->StorePicture = [this, &unit] {
            Picture p;
            // Numbered after the last picture, or 1 on an empty list; the size is 6000 to 35999
            // bytes.
            p.fileNumber = pictures.empty() ? 1 : pictures.back().fileNumber + 1;
            p.taken = unit.Now();
            p.trigger = 7;
            p.size = 6000 + static_cast<int>(unit.Random()() % 30000);
            pictures.push_back(p);
        };
    }
    unit.AddCommand("C:5500", [this, &unit](const QByteArray &, SimResponder &out) {
        m_page = 0;
        SendPage(unit, out);
    });
    unit.AddCommand("C:5501", [this, &unit](const QByteArray &, SimResponder &out) { SendPage(unit, out); });
    unit.AddCommand("C:54", [this, &unit](const QByteArray &command, SimResponder &out) {
        if (command == "C:54#")
            Block(out);
        else if (command == "C:54")
            out.Reply();
        else
            Fetch(unit, command, out);
    });
}

void SimPictures::SendPage(SimUnit &unit, SimResponder &out)
{
    const bool bulk = unit.Model() == SimModel::ZK4500s;
    const int max = bulk ? BulkPageMax : ReplyPageMax;
    const int first = m_page * max;
    const int count = qBound(0, static_cast<int>(pictures.size()) - first, max);
    ++m_page;
    int told = count;
    int carried = count;
    // With corruptFrom 0 the first page is already corrupt. The told count is more than a page can
    // hold (57 to 99 on a QV3, 501 to 1500 on a ZK4500s), while the real entries follow. A corrupt
    // page takes precedence over a short one.
    if (corruptPages > 0 && m_page > corruptFrom) {
        --corruptPages;
        told = max + 1 + static_cast<int>(unit.Random()() % (bulk ? 1000 : 43));
    } else if (shortPages > 0 && m_page > 1) {
        // A page cut short, after a whole first one: the count is right,
        // most of its entries are missing.
        --shortPages;
        told = qMax(count, 5);
        // A page of 24 entries says 24 but carries 8.
        carried = count / 3;
    }
    QByteArray page;
    if (bulk) {
        // A ZK4500s page starts with the count as two big-endian bytes; a QV3 reply starts with
        // two decimal digits.
        page += static_cast<char>(told >> 8);
        page += static_cast<char>(told & 0xFF);
    } else {
        page = QByteArray::number(told).rightJustified(2, '0');
    }
    for (int i = first; i < first + carried; ++i)
        page += Entry(pictures[static_cast<size_t>(i)], bulk);
    if (bulk) {
        out.FileIn(page);
        out.Reply();
    } else {
        out.Reply(page);
    }
}

const SimPictures::Picture *SimPictures::Find(int fileNumber) const
{
    for (const Picture &p : pictures)
        if (p.fileNumber == fileNumber)
            return &p;
    return nullptr;
}

QByteArray SimPictures::Bytes(const Picture &picture) const
{
    SimPictureMaker::Spec spec;
    spec.seed = m_seed;
    spec.fileNumber = picture.fileNumber;
    spec.taken = picture.taken;
    spec.trigger = picture.trigger;
    spec.flagged = picture.flagged;
    spec.size = picture.size;
    return SimPictureMaker::Make(spec);
}

void SimPictures::Fetch(SimUnit &unit, const QByteArray &command, SimResponder &out)
{
    bool ok = false;
    const int number = command.mid(4).trimmed().toInt(&ok);
    const Picture *picture = ok ? Find(number) : nullptr;
    // A fetch closes any open picture, even when the number is not found.
    m_open.clear();
    m_openAt = -1;
    if (!picture) {
        out.RawReply(QByteArrayLiteral("FAIL :54"));
        return;
    }
    const QByteArray bytes = Bytes(*picture);
    // Counts successful fetches from 1, so removeInPicture 0 never pulls the cable, and with 3 the
    // third fetch does.
    const bool leave = ++m_fetches == removeInPicture;
    if (unit.Model() == SimModel::ZK4500s) {
        out.Reply();
        if (leave) {
            // Half the picture goes out, then the cable is pulled.
            out.FileInPart(bytes.left(bytes.size() / 2));
            out.Remove(5);
        } else {
            out.FileIn(bytes);
        }
        return;
    }
    // The length as six uppercase hex digits (20000 gives "004E20"); the bytes stay open for
    // "C:54#".
    out.Reply(QByteArray::number(bytes.size(), 16).toUpper().rightJustified(6, '0'));
    m_open = bytes;
    m_openAt = 0;
    m_removeAt = leave ? bytes.size() / 2 : -1;
}

void SimPictures::Block(SimResponder &out)
{
    if (m_openAt < 0) {
        out.RawReply(QByteArrayLiteral("FAIL :54"));
        return;
    }
    // For 20000 bytes, m_removeAt is 10000: 20 blocks reach offset 10240, and the next request
    // removes the unit instead of answering.
    if (m_removeAt >= 0 && m_openAt >= m_removeAt) {
        m_openAt = -1;
        out.Remove();
        return;
    }
    // Bytes 4-8 of a block reply: "B" and the block number.
    const int block = m_openAt / BlockSize;
    QByteArray reply = 'B' + QByteArray::number(block % 0x10000, 16).toUpper().rightJustified(4, '0');
    reply += m_open.mid(m_openAt, BlockSize);
    m_openAt += BlockSize;
    // The picture closes only when the offset passes the end. A 1024-byte picture therefore needs
    // a third request, answered "B0002" with no data.
    if (m_openAt > m_open.size()) {
        m_openAt = -1;
        m_open.clear();
    }
    out.Reply(reply);
}

QJsonObject SimPictures::Save() const
{
    QJsonArray list;
    for (const Picture &p : pictures) {
        // Each picture is saved as [fileNumber, ISO time, hundredths, trigger, flagged, size]; its
        // bytes are rebuilt from these and the seed.
        list.append(QJsonArray{p.fileNumber, p.taken.toString(Qt::ISODate), p.hundredths, p.trigger, p.flagged, p.size});
    }
    QJsonObject o;
    o.insert(QStringLiteral("seed"), static_cast<double>(m_seed));
    o.insert(QStringLiteral("pictures"), list);
    return o;
}

void SimPictures::Load(const QJsonObject &state)
{
    // Without a saved list the generated one stays. Page position, the open picture and the fault
    // counters are not restored.
    if (!state.contains(QStringLiteral("pictures")))
        return;
    m_seed = static_cast<quint32>(state.value(QStringLiteral("seed")).toDouble(m_seed));
    pictures.clear();
    for (const QJsonValue &v : state.value(QStringLiteral("pictures")).toArray()) {
        const QJsonArray a = v.toArray();
        Picture p;
        p.fileNumber = a.at(0).toInt();
        p.taken = QDateTime::fromString(a.at(1).toString(), Qt::ISODate);
        p.hundredths = a.at(2).toInt();
        p.trigger = a.at(3).toInt();
        p.flagged = a.at(4).toBool();
        p.size = a.at(5).toInt();
        pictures.push_back(p);
    }
}
