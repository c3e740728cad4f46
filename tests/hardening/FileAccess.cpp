/*
 * Takes CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH away from the calling process for good: first out
 * of the bounding set, then out of the effective, permitted and inheritable sets through raw
 * capget and capset calls. Any failure writes a reason into *why, which must then be valid, and
 * returns false at once. An EINVAL from the bounding-set drop is passed over.
 */
#include "tests/hardening/FileAccess.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace FileAccess {

bool DropOverride(QString *why)
{
    const int caps[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
    for (const int cap : caps) {
        // Without CAP_SETPCAP the bounding set stays; a root child would
        // then regain the capability at exec.
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EINVAL) {
            *why = QStringLiteral("the capability bounding set cannot be changed: %1").arg(strerror(errno));
            return false;
        }
    }
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        *why = QStringLiteral("capget failed: %1").arg(strerror(errno));
        return false;
    }
    for (const int cap : caps) {
        // Version 3 data holds two 32-bit words, so a capability sits in word cap/32 at bit
        // cap%32.
        const __u32 bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    if (syscall(SYS_capset, &header, data) != 0) {
        *why = QStringLiteral("capset failed: %1").arg(strerror(errno));
        return false;
    }
    return true;
}

}
