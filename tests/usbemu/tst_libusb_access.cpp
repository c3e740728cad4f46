#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/UsbDevice.h"
#include "device/UsbStatus.h"
#include "device/emu/EmuPreload.h"
#include "device/emu/UsbEmulator.h"
#include "device/libusb/LibusbBackend.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SimHarness.h"
#include "tests/usbemu/LinkRig.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
QString g_preloadProblem;

// Root reads any file; for the length of a test this thread gives up the
// capabilities that let it, so the node's permissions apply as to a user.
class WithoutFileOverride
{
public:
    WithoutFileOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_active = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFileOverride()
    {
        if (m_active)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool active() const { return m_active || geteuid() != 0; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};
}

// A unit the user may not open (no udev rule): the program keeps running,
// says why in the debug window and shows no unit.
class TestLibusbAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessDeniedIsExplained()
    {
        if (!g_preloadProblem.isEmpty())
            QSKIP(qPrintable("umockdev's preload cannot be used: " + g_preloadProblem));
        UsbEmulator emulator(MakeSimOptions(SimModel::ZK4500s), EmulatedId());
        QVERIFY2(emulator.error().isEmpty(), qPrintable(emulator.error()));
        QVERIFY(emulator.SetNodeMode(0));
        WithoutFileOverride user;
        if (!user.active())
            QSKIP("running as root without the right to drop file-access capabilities");

        QTemporaryDir dir;
        ScriptedPrompt prompt;
        DebugLog debug;
        LibusbBackend backend({EmulatedId()});
        DeviceLink link(backend, prompt, debug);
        link.setProgramFolder(dir.path());
        QVERIFY(link.CreateInstances());
        QVERIFY2(debug.text().contains("may not open"), qPrintable(debug.text()));
        QVERIFY(debug.text().contains("60-vimbrola.rules"));
        QVERIFY(debug.text().contains(EmulatedId().toString()));
        link.OpenDevices();
        link.OpenEndpoints();
        QVERIFY(!link.connected());
        QCOMPARE(link.usbText(), QString("USB OFF"));
        QCOMPARE(link.DownLoadCommand("C:20").Shown(), QString("No USB"));
        QCOMPARE(prompt.messages, QStringList());

        // With the rule in place the same unit opens.
        QVERIFY(emulator.SetNodeMode(0666));
        link.OpenDevices();
        link.OpenEndpoints();
        QCOMPARE(UnitModeNumber(link.mode()), 1);
        QCOMPARE(link.DownLoadCommand("C:21").Shown(), QString("0220"));
    }
};

int main(int argc, char **argv)
{
    EmuPreload::Ensure(argv, &g_preloadProblem);
    QCoreApplication app(argc, argv);
    TestLibusbAccess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_libusb_access.moc"
