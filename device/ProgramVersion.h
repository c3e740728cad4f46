#pragma once

// The program's version as its window captions and the command-line tool
// show it.
namespace Program {
constexpr const char *Version = "V1.25";
}
