/*
 * Builds one fresh instance of every module of the simulated unit, in a fixed order, each owned by
 * the returned vector through unique_ptr.
 */
#include "device/sim/SimConfig.h"
#include "device/sim/SimFactory.h"
#include "device/sim/SimFirmware.h"
#include "device/sim/SimFirmwareCard.h"
#include "device/sim/SimIdentity.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimLive.h"
#include "device/sim/SimModule.h"

#include <memory>
#include <vector>

// Every part of the simulated unit. Each registers its own commands.
std::vector<std::unique_ptr<SimModule>> CreateSimModules()
{
    // Each call gives new modules with default state, so separate units share nothing.
    std::vector<std::unique_ptr<SimModule>> modules;
    modules.push_back(std::make_unique<SimIdentity>());
    modules.push_back(std::make_unique<SimFirmware>());
    modules.push_back(std::make_unique<SimFirmwareCard>());
    modules.push_back(std::make_unique<SimPictures>());
    modules.push_back(std::make_unique<SimConfig>());
    modules.push_back(std::make_unique<SimFactory>());
    modules.push_back(std::make_unique<SimLive>());
    return modules;
}
