// The main window's binding of the Test tab: its tests read the board
// version from the Information tab, the command line switches test mode,
// and commissioning runs the Update and Configuration tabs' operations.
#include "app/MainWindow.h"

#include "config/ConfigCore.h"
#include "firmware/ui/UpdateTab.h"
#include "info/ui/InfoTab.h"
#include "factory/CommissionBindings.h"
#include "factory/InfoSerialFields.h"
#include "factory/ui/TestTab.h"

void MainWindow::BindTestPage()
{
    testTab->Attach(m_prompt, std::make_unique<InfoSerialFields>(infoTab->unitInfo()));
    TestTabCore &core = *testTab->core();
    connect(&core.commandLine, &CommandLine::SetTestModeRequested, this, &MainWindow::SetTestMode);
    BindFirmwareStep(core.steps, updateTab->update());
    BindConfigSteps(core.steps, *m_config);
}
