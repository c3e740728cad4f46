/*
 * Qt Test cases that put bad text in the settings store or give the program an unusable folder,
 * then check how the main window and the start routine react. The settings tests clear the store
 * in init, write values under the Parameters group, start a ShellFixture on the ZK4500s
 * simulation, and check four things: the value the window used, whether the debug log names the
 * key, that no prompt message appeared, and, after close, what was stored back. The start tests
 * drive StartRoutine directly with a ScriptedPrompt and expect exit code 1, no window and exactly
 * one message naming the folder. The read-only case skips when FileAccess::DropOverride returned
 * false in initTestCase.
 */
#include "app/LanguageDialog.h"
#include "app/StartRoutine.h"
#include "config/ui/ConfigTab.h"
#include "device/DebugLog.h"
#include "resources/FormKit.h"
#include "resources/SettingsStore.h"
#include "tests/app/ShellFixture.h"
#include "tests/hardening/FileAccess.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

// What the main window does with a settings store it cannot trust, and a
// start with a program folder it cannot write.
class TestHardeningShell : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase; when false, startInReadOnlyFolder skips and reports m_why as the
    // reason.
    bool m_noOverride = false;
    QString m_why;

    // Keys are prefixed with the group, so "NumUserArr" is written as "Parameters/NumUserArr";
    // Stored reads the same path back.
    static void Store(const QString &key, const QString &text)
    {
        OpenSettings()->setValue(QStringLiteral("Parameters/") + key, text);
    }
    static QString Stored(const QString &key)
    {
        return OpenSettings()->value(QStringLiteral("Parameters/") + key).toString();
    }
    // The runDialog hook accepts the language dialog without showing it, so Begin runs unattended;
    // the return value is Begin's exit code, which the failure tests compare with 1.
    static int Begin(StartRoutine &start, ScriptedPrompt &prompt, const QString &folder)
    {
        start.prompt = &prompt;
        start.runDialog = [](LanguageDialog &dialog) {
            dialog.accept();
            return true;
        };
        return start.Begin({QStringLiteral("--simulate"), QStringLiteral("zk4500s"), QStringLiteral("--folder"), folder});
    }

private Q_SLOTS:
    void initTestCase() { m_noOverride = FileAccess::DropOverride(&m_why); }
    // Clearing before each row keeps a value written by one row from changing the next.
    void init() { OpenSettings()->clear(); }

    void wordSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("told");
        // Rows with told true expect the fallback, 0 for NumUserArr and 1 for DefaultUserArr, plus
        // a debug log line naming the key; 40000 is above 32767, so NumUserArr falls back to 0.
        // The last two rows are the signed 16-bit bounds and are taken without a log line.
        QTest::newRow("text") << "NumUserArr" << "abc" << 0 << true;
        QTest::newRow("above 16 bits") << "NumUserArr" << "40000" << 0 << true;
        QTest::newRow("below 16 bits") << "DefaultUserArr" << "-32769" << 1 << true;
        QTest::newRow("fraction") << "DefaultUserArr" << "2.5" << 1 << true;
        QTest::newRow("empty") << "DefaultUserArr" << "" << 1 << true;
        QTest::newRow("lowest") << "NumUserArr" << "-32768" << -32768 << false;
        QTest::newRow("highest") << "DefaultUserArr" << "32767" << 32767 << false;
    }
    void wordSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, told);
        Store(key, text);
        {
            ShellFixture f(SimModel::ZK4500s);
            QVERIFY(f.Start());
            QCOMPARE(int(key == QLatin1String("NumUserArr") ? f.w->NumUserArr : f.w->DefaultUserArr), value);
            const QString log = f.w->debug().text();
            QCOMPARE(log.contains(key), told);
            QVERIFY(f.prompt.messages.isEmpty());
            f.w->close();
        }
        QCOMPARE(Stored(key), QString::number(value));
    }

    void windowSettings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("told");
        QTest::newRow("width text") << "WindowWidth" << "wide" << true;
        QTest::newRow("width nan") << "WindowWidth" << "nan" << true;
        QTest::newRow("width inf") << "WindowWidth" << "inf" << true;
        QTest::newRow("width beyond float") << "WindowWidth" << "1e39" << true;
        QTest::newRow("width absurd") << "WindowWidth" << "1e30" << true;
        QTest::newRow("width negative") << "WindowWidth" << "-5000" << true;
        QTest::newRow("width zero") << "WindowWidth" << "0" << true;
        QTest::newRow("width small") << "WindowWidth" << "100" << false;
        QTest::newRow("height nan") << "WindowHeight" << "nan" << true;
        QTest::newRow("height negative") << "WindowHeight" << "-1" << true;
        QTest::newRow("height absurd") << "WindowHeight" << "3e9" << true;
        QTest::newRow("top text") << "WindowTop" << "top" << true;
        QTest::newRow("top nan") << "WindowTop" << "nan" << true;
        QTest::newRow("left -inf") << "WindowLeft" << "-inf" << true;
        QTest::newRow("left absurd") << "WindowLeft" << "-1e12" << true;
    }
    // A stored value that cannot place the window leaves that value at its
    // default; the others still apply.
    void windowSettings()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, told);
        const bool size = key == QLatin1String("WindowWidth") || key == QLatin1String("WindowHeight");
        // The good values around the bad one.
        if (key != QLatin1String("WindowWidth"))
            Store(QStringLiteral("WindowWidth"), QStringLiteral("12000"));
        // Top is stored only when it is not the key under test, so a bad top has no good value to
        // fall back on.
        if (key != QLatin1String("WindowTop"))
            Store(QStringLiteral("WindowTop"), QStringLiteral("150"));
        Store(key, text);
        ShellFixture f(SimModel::ZK4500s);
        QVERIFY(f.Start());
        // 11040 twips is the width expected whenever the width key is the one under test;
        // otherwise the stored 12000 applies.
        const double width = key == QLatin1String("WindowWidth") ? 11040 : 12000;
        QTRY_VERIFY2(qAbs(f.w->OuterTwips().width - width) <= 15, qPrintable(QString::number(f.w->OuterTwips().width)));
        // Height follows the width: for 12000 twips, (12000 - 1810) * 4215 / 5460 is about 7866,
        // and for 11040 it is about 7125. QTRY waits for the window to settle, within 15 twips.
        QTRY_VERIFY(qAbs(f.w->OuterTwips().height - (width - 1810) * 4215 / 5460) <= 15);
        // Position is checked only for the Top and Left rows: a bad top gives y 0, otherwise y is
        // 150 twips in pixels; x is always expected at 0 because Left is never given a good value.
        if (!size) {
            QCOMPARE(f.w->pos().y(), key == QLatin1String("WindowTop") ? 0 : Twips::ToPixels(150));
            QCOMPARE(f.w->pos().x(), 0);
        }
        QCOMPARE(f.w->debug().text().contains(key), told);
        QVERIFY(f.prompt.messages.isEmpty());
    }

    void configFileSetting_data()
    {
        QTest::addColumn<QString>("text");
        // Each row names a file outside the folder, inside a sub folder, or the folder itself, and
        // each is expected to be refused without a prompt.
        QTest::newRow("parent") << "../a.ZK4";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("sub folder") << "sub/a.ZK4";
        QTest::newRow("folder itself") << ".";
    }
    void configFileSetting()
    {
        QFETCH(QString, text);
        Store(QStringLiteral("UnitCurCfgFile"), text);
        {
            ShellFixture f(SimModel::ZK4500s);
            // Both a.ZK4 and sub/a.ZK4 exist, so the refusal cannot come from a missing file.
            QVERIFY(QDir(f.folder()).mkpath(QStringLiteral("sub")));
            for (const char *name : {"a.ZK4", "sub/a.ZK4"}) {
                QFile file(f.folder() + QLatin1Char('/') + QLatin1String(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            QVERIFY(f.Start());
            QVERIFY(f.w->configTab->SelectedConfigFile().isEmpty());
            QVERIFY(f.prompt.messages.isEmpty());
            f.w->close();
        }
        // After close, the refused value is expected to be cleared from the store.
        QCOMPARE(Stored(QStringLiteral("UnitCurCfgFile")), QString());
    }

    void unknownLanguage()
    {
        // A stored language that matches no entry is expected to leave the first row of the
        // dialog's list selected.
        OpenSettings()->setValue(QStringLiteral("Settings/Language"), QStringLiteral("../\x01 nonsense"));
        LanguageDialog dialog;
        auto *list = dialog.findChild<QListWidget *>();
        QVERIFY(list);
        QCOMPARE(list->currentRow(), 0);
    }

    void startBelowAFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The folder lies below the regular file "plain", so it cannot be created.
        const QString folder = dir.filePath(QStringLiteral("plain/Vimbrola"));
        StartRoutine start;
        ScriptedPrompt prompt;
        QCOMPARE(Begin(start, prompt, folder), 1);
        QVERIFY(!start.window());
        QCOMPARE(prompt.messages.size(), 1);
        QVERIFY2(prompt.messages.first().contains(folder), qPrintable(prompt.messages.first()));
    }

    void startInReadOnlyFolder()
    {
        if (!m_noOverride)
            QSKIP(qPrintable(m_why));
        QTemporaryDir dir;
        // Owner read and execute only, so nothing can be created in the folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        StartRoutine start;
        ScriptedPrompt prompt;
        const int code = Begin(start, prompt, dir.path());
        // Write permission comes back before the checks, so a failing QCOMPARE does not leave
        // QTemporaryDir unable to remove the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(code, 1);
        QVERIFY(!start.window());
        QCOMPARE(prompt.messages.size(), 1);
        // The message is expected to carry the canonical form of the path, not dir.path() as
        // given.
        QVERIFY2(prompt.messages.first().contains(QDir(dir.path()).canonicalPath()), qPrintable(prompt.messages.first()));
    }
};

QTEST_MAIN(TestHardeningShell)
#include "tst_hardening_shell.moc"
