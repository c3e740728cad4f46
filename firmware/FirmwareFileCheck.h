#pragma once

#include <QString>

// What a firmware or boot loader file must be before anything of it goes to
// a unit: there, of its kind by name, and of a size the unit can take whole.
// A file the unit cannot take is found before the first command, never
// after a part of an update already reached the unit or its card.
namespace FirmwareFileCheck {

enum class Kind { Firmware, BootLoader };
// Where the file goes: straight into a ZK4500s's flash, or onto a QV3's card.
enum class Road { Flash, Card };

// Less than this cannot hold a processor's vectors and start-up code.
constexpr qint64 MinLength = 256;
// The ZK4500s's program flash.
constexpr qint64 FlashLength = 256 * 1024;

// The largest file the road takes.
qint64 MaxLength(Road road);

// A boot loader file is named "QV3Boot_*.bin".
bool IsBootLoaderName(const QString &fileName);

// Empty when the file at path may be sent as kind on road; otherwise the
// sentence that tells the operator why not, with the sizes.
QString Problem(const QString &path, Kind kind, Road road);

}
