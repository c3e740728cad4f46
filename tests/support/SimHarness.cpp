/*
 * Builds simulator options from command-line words and starts a probed unit session on a simulated
 * backend, in the harness's own temporary folder.
 */
#include "tests/support/SimHarness.h"

SimOptions MakeSimOptions(SimModel model, const QStringList &simArgs)
{
    SimOptions options;
    QStringList args = simArgs;
    bool enabled = false;
    QString error;
    // Words that Parse leaves unconsumed also count as bad, so any unknown option aborts the test
    // run.
    if (!SimOptions::Parse(args, &options, &enabled, &error) || !args.isEmpty())
        qFatal("bad simulator options in test: %s", qPrintable(error + args.join(QLatin1Char(' '))));
    // The model argument wins over any model named in the words.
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
    // The session is built on the backend, so the backend has to exist first.
    session = std::make_unique<UnitSession>(*backend, prompt, debug, dir.path());
    session->setCommandTimeoutMs(2000);
    session->CreateInstances();
    session->Probe();
}
