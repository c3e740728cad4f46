/*
 * Makes sure umockdev's preload library is in the process. When LD_PRELOAD does not already name
 * it, the program restarts itself under it.
 */
#include "device/emu/EmuPreload.h"

#include <QByteArray>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

namespace {
const char kPreload[] = "libumockdev-preload.so.0";
}

namespace EmuPreload {

bool Active()
{
    return qgetenv("LD_PRELOAD").contains("libumockdev-preload");
}

bool Ensure(char **argv, QString *why)
{
    if (Active())
        return true;
    // The preload must be loadable, or the re-executed program would not start.
    void *probe = dlopen(kPreload, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD finds only a copy that is already loaded. This second dlopen really loads the
    // library, to prove the file can be found.
    if (!probe)
        probe = dlopen(kPreload, RTLD_LAZY);
    if (!probe) {
        *why = QStringLiteral("%1 cannot be loaded: %2").arg(QLatin1String(kPreload), QString::fromLocal8Bit(dlerror()));
        return false;
    }
    dlclose(probe);
    // umockdev's sockets live under $TMPDIR and their paths are limited to 108 bytes.
    if (qgetenv("TMPDIR").size() > 40)
        qputenv("TMPDIR", "/tmp");
    // Appends to any existing ASan options, so that a preload listed before the ASan runtime does
    // not stop the restarted program.
    qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + (qEnvironmentVariableIsEmpty("ASAN_OPTIONS") ? "" : ":")
                                + "verify_asan_link_order=0");
    const QByteArray old = qgetenv("LD_PRELOAD");
    qputenv("LD_PRELOAD", QByteArray(kPreload) + (old.isEmpty() ? QByteArray() : " " + old));
    // execv replaces the process; the lines after it run only if it fails.
    execv("/proc/self/exe", argv);
    *why = QStringLiteral("cannot re-execute with %1").arg(QLatin1String(kPreload));
    return false;
}

}
