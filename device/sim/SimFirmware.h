#pragma once

#include "device/sim/SimModule.h"

#include <QByteArray>

class SimResponder;

// A ZK4500s taking new firmware straight into its flash: the start
// command announces length and checksum, the image comes on the file-out
// pipe, "C:56" makes the unit check it and program its flash while it
// reports progress, and afterwards "C:50" reports the flash's sums.
class SimFirmware : public SimModule
{
public:
    QString Name() const override { return QStringLiteral("flash"); }
    void Register(SimUnit &unit) override;

    // A firmware image names its version as "FWVER=" and four digits.
    static QString VersionInImage(const QByteArray &image);
    // The unit's "C:50" text for a flash image: block 4 in characters 5 to
    // 8, and in the last four block 3, or the whole image's sum on units
    // numbered below 34000500.
    static QString ChecksumText(const QByteArray &image, const QString &serial);

    QByteArray flash;      // what the unit runs, after the last programming
    QByteArray received;   // the image as it came in
    qint64 announcedLength = -1;
    quint16 announcedSum = 0;

private:
    void Start(const QByteArray &command, SimResponder &out);
    void Program(SimUnit &unit, SimResponder &out);
};
