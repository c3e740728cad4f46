#include "tests/support/SimHarness.h"

SimOptions MakeSimOptions(SimModel model, const QStringList &simArgs)
{
    SimOptions options;
    QStringList args = simArgs;
    bool enabled = false;
    QString error;
    if (!SimOptions::Parse(args, &options, &enabled, &error) || !args.isEmpty())
        qFatal("bad simulator options in test: %s", qPrintable(error + args.join(QLatin1Char(' '))));
    options.model = model;
    return options;
}

SimHarness::SimHarness(SimModel model, const QStringList &simArgs)
{
    Start(MakeSimOptions(model, simArgs));
}

SimHarness::SimHarness(const SimOptions &options)
{
    Start(options);
}

void SimHarness::Start(const SimOptions &options)
{
    backend = std::make_unique<SimBackend>(options);
    link = std::make_unique<DeviceLink>(*backend, prompt, debug);
    link->setProgramFolder(dir.path());
    link->ReceiveFilePath = dir.path() + QStringLiteral("/readfile.jpg");
    link->CommandTimeoutMs = 2000;
    link->CreateInstances();
    link->USBState(2);
    link->OpenDevices();
    link->OpenEndpoints();
    link->ReplyReceived = true;
}
