#include "tests/support/CliRunner.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Both programs as a person at a terminal meets them: the window program's
// --help and --version and a start without a display, and the manual pages,
// which must tell every command and option the programs' own help tells.
class TestCliTerminal : public QObject
{
    Q_OBJECT

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // The window program with no display at all: no DISPLAY, no
    // WAYLAND_DISPLAY and no platform chosen for it.
    static Run RunApp(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("VIMBROLA_APP"), args);
        Run run;
        if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished(5000);
            return run;
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // A manual page's text as a reader sees it: font changes gone, "\-" a
    // plain minus.
    static QString ManualText(const QString &name)
    {
        QFile file(QStringLiteral(VIMBROLA_SOURCE_DIR "/packaging/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QString text = QString::fromUtf8(file.readAll());
        text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
        text.replace(QLatin1String("\\-"), QLatin1String("-"));
        text.replace(QLatin1String("\\e"), QLatin1String("\\"));
        return text;
    }

    // Every long option a help text names, but the simulator's own (the
    // pages tell them as --sim-OPTION and leave them to --help).
    static QSet<QString> Options(const QString &help)
    {
        QSet<QString> options;
        static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z0-9-]*"));
        auto it = option.globalMatch(help);
        while (it.hasNext()) {
            const QString name = it.next().captured(0);
            if (!name.startsWith(QLatin1String("--sim-")))
                options.insert(name);
        }
        return options;
    }

private Q_SLOTS:
    void helpAndVersionWithoutDisplay()
    {
        Run r = RunApp({"--help"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith("usage: vimbrola "), qPrintable(r.out));
        QVERIFY(r.out.contains("--version"));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        r = RunApp({"--version"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(QRegularExpression("^vimbrola \\d+\\.\\d+\n$").match(r.out).hasMatch(), qPrintable(r.out));
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    }

    void startWithoutDisplaySaysSo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("plain start") << QStringList{};
        QTest::newRow("simulated unit") << QStringList{"--simulate", "qv3"};
    }
    void startWithoutDisplaySaysSo()
    {
        QFETCH(QStringList, args);
        const Run r = RunApp(args);
        // One clear line, no abort.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QString("vimbrola: no display: set DISPLAY or use vimbrola-cli\n"));
        QVERIFY(r.out.isEmpty());
    }

    void badOptionWithoutDisplayIsNamed()
    {
        const Run r = RunApp({"--frob"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("vimbrola: unknown option --frob\n"), qPrintable(r.err));
    }

    // vimbrola-cli(1) names every command of --help and every option of
    // the program and of each command.
    void cliManualMatchesHelp()
    {
        const QString manual = ManualText("vimbrola-cli.1");
        QVERIFY(!manual.isEmpty());
        const CliResult help = RunCli({"--help"});
        QCOMPARE(help.exitCode, 0);
        QStringList commands;
        bool inCommands = false;
        for (const QString &line : help.out.split('\n')) {
            if (line.startsWith("commands"))
                inCommands = true;
            else if (!line.startsWith(' '))
                inCommands = false;
            static const QRegularExpression name("^  ([a-z][a-z-]*)\\b");
            const QRegularExpressionMatch m = name.match(line);
            if (inCommands && m.hasMatch())
                commands << m.captured(1);
        }
        QVERIFY2(commands.contains("units") && commands.contains("export") && commands.contains("verify"),
                 qPrintable(commands.join(' ')));
        QSet<QString> options = Options(help.out);
        for (const QString &command : commands) {
            // Each command has its own paragraph under COMMANDS.
            QVERIFY2(manual.contains(".TP\n" + command + " ") || manual.contains(".TP\n" + command + "\n"),
                     qPrintable("the manual page lacks the command " + command));
            const CliResult one = RunCli({command, "--help"});
            QVERIFY2(one.exitCode == 0, qPrintable(command + ": " + one.err));
            options += Options(one.out);
        }
        QVERIFY2(options.contains("--unit") && options.contains("--audit") && options.contains("--json"),
                 qPrintable(QStringList(options.values()).join(' ')));
        for (const QString &option : std::as_const(options))
            QVERIFY2(manual.contains(option), qPrintable("the manual page lacks " + option));
    }

    // vimbrola(1) names every option of vimbrola --help, and the udev rule
    // where the package puts it.
    void appManualMatchesHelpAndPackage()
    {
        const QString manual = ManualText("vimbrola.1");
        QVERIFY(!manual.isEmpty());
        const Run help = RunApp({"--help"});
        QCOMPARE(help.exitCode, 0);
        for (const QString &option : Options(help.out))
            QVERIFY2(manual.contains(option), qPrintable("the manual page lacks " + option));

        // The rule's place: the install rule's destination under the
        // package's /usr.
        QFile lists(QStringLiteral(VIMBROLA_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(lists.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch rule = QRegularExpression("install\\(FILES packaging/60-vimbrola.rules DESTINATION (\\S+)\\)")
                                                 .match(QString::fromUtf8(lists.readAll()));
        QVERIFY(rule.hasMatch());
        const QString installed = "/usr/" + rule.captured(1) + "/60-vimbrola.rules";
        QVERIFY2(manual.contains(installed), qPrintable(installed));
        auto places = QRegularExpression("(\\S*)/udev/rules\\.d/60-vimbrola\\.rules").globalMatch(manual);
        while (places.hasNext()) {
            const QString place = places.next().captured(0);
            QVERIFY2(place == installed, qPrintable(place + " is not where the package installs the rule"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliTerminal)
#include "tst_cli_terminal.moc"
