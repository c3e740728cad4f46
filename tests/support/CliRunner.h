#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs vimbrola-cli as a child process, as a production-line script would.
struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
    bool finished = false;
};

CliResult RunCli(const QStringList &args, int timeoutMs = 60000,
                 const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                 const QString &workingDirectory = QString());
// Path of the vimbrola-cli under test ($VIMBROLA_CLI, set by ctest).
QString CliPath();
