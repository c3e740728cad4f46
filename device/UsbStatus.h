#pragma once

#include <QString>
#include <cstdint>

// Statuses of the bulk-pipe layer. Every operation ends with one; 0 is success.
namespace UsbStatus {
constexpr uint32_t Success = 0;
constexpr uint32_t READ_QUEUE_EMPTY = 0xE000A005;
constexpr uint32_t WRITE_QUEUE_FULL = 0xE000A009;
constexpr uint32_t NotOpen = 0xE000A001;
constexpr uint32_t NoDevice = 0xE000A002;
constexpr uint32_t NoSuchEndpoint = 0xE000A003;
constexpr uint32_t NotAttached = 0xE000A004;
constexpr uint32_t StreamActive = 0xE000A006;
constexpr uint32_t NoStream = 0xE000A007;
constexpr uint32_t BadParameter = 0xE000A008;
constexpr uint32_t TransferFailed = 0xE000A00A;
constexpr uint32_t AccessDenied = 0xE000A00B;
constexpr uint32_t Busy = 0xE000A00C;
constexpr uint32_t NoResult = 0xE000A00D;
constexpr uint32_t Timeout = 0xE000A00E;
constexpr uint32_t BackendFailure = 0xE000A00F;

// The one place where statuses become sentences for message boxes.
QString StatusText(uint32_t status);
}
