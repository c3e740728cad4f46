/*
 * Starts the command-line program as a child process with the given arguments, environment and
 * optional working directory. It waits for the program within a time limit and gathers the exit
 * code and both output streams into a CliResult.
 */
#include "tests/support/CliRunner.h"

#include <QProcess>

QString CliPath()
{
    // VIMBROLA_CLI overrides the program; otherwise the bare name is used.
    return qEnvironmentVariable("VIMBROLA_CLI", QStringLiteral("vimbrola-cli"));
}

CliResult RunCli(const QStringList &args, int timeoutMs, const QProcessEnvironment &env, const QString &workingDirectory)
{
    CliResult result;
    QProcess process;
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(CliPath(), args);
    // If the program does not start within 10 s, the defaults are returned: finished false, exit
    // code -1.
    if (!process.waitForStarted(10000))
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        // On time-out the program is killed, and its output is still read below.
        process.kill();
        process.waitForFinished(5000);
    }
    // A crash or kill yields -1, so it never passes for exit code 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
