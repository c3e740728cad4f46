#pragma once

#include "device/sim/SimModule.h"
#include "device/sim/SimTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <vector>

class SimResponder;

// The unit's picture store: its directory pages ("C:5500" first, "C:5501"
// next; 500 entries a page over the file-in pipe for a ZK4500s, 56 in the
// command reply for a QV3) and the picture fetch ("C:54" + number; a ZK4500s
// sends the picture on its file-in pipe, a QV3 announces the size and hands
// it out with "C:54#" in 512-byte blocks).
//
// Options: --sim-pictures N, --sim-picture-size MIN[:MAX],
// --sim-corrupt-pages N (the next N pages carry a count above the page's
// maximum), --sim-short-pages N (the next N pages after the first of a read
// announce more entries than they carry), --sim-remove-in-picture K (the unit leaves in the middle of
// sending the K-th picture asked for).
class SimPictures : public SimModule
{
public:
    struct Picture
    {
        int fileNumber = 1;
        QDateTime taken;
        int hundredths = 0;
        int trigger = 1;   // any byte value
        bool flagged = false;  // the unit marks a time it is not sure of
        int size = 20000;
    };

    QString Name() const override { return QStringLiteral("pictures"); }
    void Register(SimUnit &unit) override;
    QJsonObject Save() const override;
    void Load(const QJsonObject &state) override;

    // The store; tests set it up as they need.
    std::vector<Picture> pictures;
    int corruptPages = 0;
    // The first pages of every read that come whole before the corrupt ones.
    int corruptFrom = 0;
    int shortPages = 0;
    int removeInPicture = 0;

    // The JPEG bytes of a stored picture, made again on every call.
    QByteArray Bytes(const Picture &picture) const;
    const Picture *Find(int fileNumber) const;
    // One 18-byte directory entry as each model sends it.
    static QByteArray BulkEntry(const Picture &picture);
    static QByteArray ReplyEntry(const Picture &picture);

private:
    void Generate(const SimOptions &options);
    void SendPage(SimUnit &unit, SimResponder &out);
    void Fetch(SimUnit &unit, const QByteArray &command, SimResponder &out);
    void Block(SimResponder &out);

    quint32 m_seed = 1;
    int m_page = 0;
    int m_fetches = 0;
    // The QV3's picture being handed out, and how far.
    QByteArray m_open;
    int m_openAt = -1;
    int m_removeAt = -1;
};
