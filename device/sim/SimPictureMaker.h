#pragma once

#include <QByteArray>
#include <QDateTime>

// The pictures of the simulated unit: real JPEG files showing a made-up
// scene with the picture's date, time, trigger and number burnt in, as the
// unit's camera does. The same inputs always give the same bytes, so the
// unit's state never needs to keep them.
class SimPictureMaker
{
public:
    struct Spec
    {
        quint32 seed = 1;
        int fileNumber = 1;
        QDateTime taken;
        int trigger = 0;
        bool flagged = false;
        // Wanted length in bytes. Reached exactly with comment segments,
        // unless the smallest scene is already larger (about 2 KB).
        int size = 20000;
    };

    static QByteArray Make(const Spec &spec);

private:
    static QByteArray Encode(const Spec &spec, int width, int height, int quality);
    static QByteArray Pad(const QByteArray &jpeg, int extra, quint32 seed);
};
