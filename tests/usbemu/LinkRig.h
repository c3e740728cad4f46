#pragma once

#include "device/DebugLog.h"
#include "device/DeviceLink.h"
#include "device/UnitSession.h"
#include "device/UsbId.h"
#include "device/sim/SimTypes.h"
#include "tests/support/ScriptedPrompt.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

class SimUnit;
class UsbBackend;

// A unit session probed as at the window's load, on a simulated unit reached
// either through the in-process bus ("sim") or through libusb on the
// emulated USB bus ("usb"). Scenarios written against it run on both.
class LinkRig
{
public:
    static std::unique_ptr<LinkRig> Make(const QString &transport, SimModel model, const QStringList &simArgs = {});
    virtual ~LinkRig();

    UnitSession &session() { return *m_session; }
    // The wire under the session, for the tests of the protocol itself.
    DeviceLink &link() { return m_session->wire(); }
    QString folder() const { return dir.path(); }
    // Empty when the rig is up, else why it could not start.
    virtual QString problem() const { return QString(); }
    // Runs f on the unit while it is held still.
    virtual void WithUnit(const std::function<void(SimUnit &)> &f) = 0;
    virtual void PlugIn() = 0;
    virtual void Unplug() = 0;

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    DebugLog debug;

protected:
    void Start(std::unique_ptr<UsbBackend> backend);
    void Stop();

    std::unique_ptr<UsbBackend> m_backend;
    std::unique_ptr<UnitSession> m_session;
};

// The vendor:product id the emulated unit presents.
UsbId EmulatedId();
