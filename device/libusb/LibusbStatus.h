#pragma once

#include <cstdint>

// libusb's error codes and transfer outcomes as statuses of the bulk-pipe layer.
namespace LibusbStatus {
uint32_t FromError(int libusbError);
uint32_t FromTransfer(int transferStatus);
}
