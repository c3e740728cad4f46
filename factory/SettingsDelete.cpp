/*
 * Empties the whole saved settings store, then syncs it to storage.
 */
#include "factory/SettingsDelete.h"

#include "resources/SettingsStore.h"

void DeleteAllSettings()
{
    const auto settings = OpenSettings();
    settings->clear();
    settings->sync();
}
