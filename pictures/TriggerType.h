#pragma once

#include <QString>

// What fired the camera, as the user reads it. Codes 0, 2, 3, 4 and the
// unknown ones follow the chosen language; the others are fixed texts.
QString TriggerType(int Trig);
