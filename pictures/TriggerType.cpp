#include "pictures/TriggerType.h"

#include "resources/StringTable.h"

QString TriggerType(int Trig)
{
    // Maps a trigger code to its display text from the string table. Every code outside 0 to 9
    // gets the same text.
    switch (Trig) {
    case 0: return Txt(230);
    case 1: return Txt(994);
    case 2: return Txt(232);
    case 3: return Txt(233);
    case 4: return Txt(234);
    case 5: return Txt(995);
    case 6: return Txt(996);
    case 7: return Txt(997);
    case 8: return Txt(998);
    case 9: return Txt(999);
    default: return Txt(238);
    }
}
