// The main window's binding of the Test tab: the command line switches test
// mode, and commissioning runs the Update and Configuration tabs' operations.
#include "app/MainWindow.h"

#include "app/StatusLine.h"
#include "config/ConfigCore.h"
#include "device/UnitSession.h"
#include "firmware/ui/UpdateTab.h"
#include "info/ui/InfoTab.h"
#include "factory/CommissionBindings.h"
#include "factory/TestTabCore.h"
#include "factory/ui/TestTab.h"

void MainWindow::BindTestPage()
{
    testTab->Attach(m_prompt);
    TestTabCore &core = *testTab->core();
    connect(&core.commandLine, &CommandLine::SetTestModeRequested, this, &MainWindow::SetTestMode);
    BindFirmwareStep(core.steps, updateTab->update());
    BindConfigSteps(core.steps, *m_config);
    BindPictureCheck(core.steps, *m_session);
    // Commissioning's steps and verdict are what the operator must see.
    connect(testTab, &TestTab::Notice, statusLine, &StatusLine::ShowMessage);
    // A run gives back the controls it held; those that need a unit stay
    // disabled while none is attached.
    connect(&core.tests, &FactoryTests::BusyChanged, this, &MainWindow::EnableByState);
    connect(&core.commissioning, &Commissioning::BusyChanged, this, &MainWindow::EnableByState);
}
