#pragma once

#include "app/MainWindow.h"
#include "device/UsbBackend.h"
#include "device/sim/SimTypes.h"
#include "tests/support/ScriptedPrompt.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class SimBus;
class SimUnit;

// The main window on a backend (a simulated unit unless given another),
// loaded and probed as at start-up, with its own program folder. Closing it
// does not end the test program.
class ShellFixture
{
public:
    explicit ShellFixture(SimModel model, const QStringList &simArgs = {});
    explicit ShellFixture(std::unique_ptr<UsbBackend> backend);
    ~ShellFixture();

    // Load, show and probe; call after preparing the folder when the
    // constructor was told not to start.
    bool Start();
    void Unplugged() { m_unplugFirst = true; }

    SimBus &bus();
    SimUnit &unit();
    QString folder() const { return dir.path(); }
    // Commands the unit received, as text.
    QStringList Commands() const;
    int CommandCount(const QString &command) const;

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    std::unique_ptr<UsbBackend> backend;
    std::unique_ptr<MainWindow> w;

private:
    bool m_unplugFirst = false;
};
