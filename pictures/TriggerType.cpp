#include "pictures/TriggerType.h"

#include "resources/StringTable.h"

QString TriggerType(int Trig)
{
    switch (Trig) {
    case 0: return Txt(230);
    case 1: return QStringLiteral("Door Open");
    case 2: return Txt(232);
    case 3: return Txt(233);
    case 4: return Txt(234);
    case 5: return QStringLiteral("Multi-USB");
    case 6: return QStringLiteral("Door Close");
    case 7: return QStringLiteral("Serial");
    case 8: return QStringLiteral("Toplight ON");
    case 9: return QStringLiteral("Toplight OFF");
    default: return Txt(238);
    }
}
