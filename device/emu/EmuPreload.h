#pragma once

#include <QString>

// The emulated bus works only when umockdev's preload library is loaded
// into the process before anything else opens /dev or /sys.
namespace EmuPreload {
// Re-executes the running program with the preload when it lacks it (also
// shortens TMPDIR for umockdev's socket paths). Returns only when no
// re-execution was needed or it failed; *why then says what is missing.
bool Ensure(char **argv, QString *why);
bool Active();
}
