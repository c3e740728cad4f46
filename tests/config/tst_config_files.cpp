/*
 * Drives ConfigCore's file commands against a simulated unit in a scratch folder, then checks the
 * files on disk and what the screen and prompts show. Each test builds a Fixture, whose
 * constructor reads the unit first, so the screen starts from the unit's own values. File commands
 * go through core.files(), the listing through core.fileList() and box edits through
 * core.editor(). Prompt text is checked through h.prompt.messages, which most tests clear just
 * before the step under test so only that step's messages count. h.prompt.answers supplies the
 * reply to a yes/no question.
 */
#include "config/ConfigCore.h"
#include "config/ConfigFile.h"
#include "device/sim/SimConfig.h"
#include "tests/support/SimHarness.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a row and column into the flat index TriggerBox::Index gives, which the editor's box
// methods take.
int Box(CfgRow row, CfgColumn column)
{
    return TriggerBox::Index(row, column);
}

void Enter(ConfigEditor &e, int box, const QString &text)
{
    // Sets the text and then reports focus loss, in the order a user typing and then leaving the
    // box produces.
    e.SetBoxText(box, text);
    e.BoxFocusLost(box);
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to
    // empty content instead of failing here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opens and every byte is written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A unit on the bus with its configuration read and shown.
struct Fixture
{
    // Firmware "0230" unless a test asks for another; the constructor reads the unit so the
    // records hold its configuration before any file step.
    explicit Fixture(const QString &firmware = "0230")
        : h(SimModel::ZK4500s, {"--sim-firmware", firmware})
        , core(*h.session, h.prompt, h.folder())
    {
        core.CmdReadUnitClick();
    }
    // Builds a path inside the harness's program folder, the folder whose files the list shows.
    QString InFolder(const QString &name) const { return QDir(h.folder()).filePath(name); }

    // Must stay declared before core: members are built in declaration order, and core's
    // initializer uses h's session, prompt and folder.
    SimHarness h;
    ConfigCore core;
};

}

class TestConfigFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeAndReadBack()
    {
        Fixture f;
        Enter(f.core.editor(), Box(CfgRow::TopLightOn, CfgColumn::Pics), "14");
        f.core.editor().TaxiNumberChanged("Cab 9");
        const UnitConfig before = f.core.records().ScreenCfg;
        // CmdWriteToFile returns the path it actually wrote, with the extension appended, or an
        // empty string on failure.
        const QString written = f.core.files().CmdWriteToFile(f.InFolder("fleet"));
        QCOMPARE(written, f.InFolder("fleet.ZK4"));
        const QByteArray bytes = ReadAll(written);
        QCOMPARE(bytes.size(), 174);
        QCOMPARE(bytes, ConfigFile::Encode(f.core.records().ScreenCfg));
        // Saved in the program folder: listed, selected and read back at once.
        QCOMPARE(f.core.fileList().SelectedName(), QString("fleet.ZK4"));
        // Reading the saved file back keeps the entered values, so Config still holds the "14"
        // typed before saving.
        QCOMPARE(f.core.records().ScreenCfg.Config, before.Config);
        // TaxiNumber is held fitted to 20, so the expected value goes through the same Fit.
        QCOMPARE(f.core.records().ScreenCfg.TaxiNumber, UnitConfig::Fit("Cab 9", 20));
        QVERIFY(f.core.editor().IndicatorColor() == ConfigEditor::Red());

        // Another screen, then the file again.
        Enter(f.core.editor(), Box(CfgRow::TopLightOn, CfgColumn::Pics), "3");
        f.core.fileList().ClearSelection();
        // Cleared after ClearSelection on purpose: with a unit present, clearing the selection
        // raises "No File Selected for Reading", which this step discards.
        f.h.prompt.messages.clear();
        QVERIFY(f.core.fileList().SelectName("fleet.ZK4"));
        // Selecting the file again reloads it, putting the saved "14" back over the "3" just
        // entered.
        QCOMPARE(f.core.editor().BoxText(Box(CfgRow::TopLightOn, CfgColumn::Pics)), QString("14"));
        QCOMPARE(f.core.records().ScreenCfg.TaxiNumber, UnitConfig::Fit("Cab 9", 20));
    }

    void extensionAppended_data()
    {
        // The extension is appended unless the name already ends in ".ZK4" with that exact case;
        // "c.zk4" becomes "c.zk4.ZK4".
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << "a" << "a.ZK4";
        QTest::newRow("exact") << "b.ZK4" << "b.ZK4";
        QTest::newRow("lower case gets another") << "c.zk4" << "c.zk4.ZK4";
    }
    void extensionAppended()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        Fixture f;
        QCOMPARE(f.core.files().CmdWriteToFile(f.InFolder(chosen)), f.InFolder(written));
        // The returned path must exist on disk, not merely be reported.
        QVERIFY(QFile::exists(f.InFolder(written)));
    }

    void writtenOutsideFolderIsNotSelected()
    {
        Fixture f;
        QTemporaryDir elsewhere;
        // Written to a temporary folder outside the program folder: the file exists but is neither
        // listed nor selected.
        const QString path = f.core.files().CmdWriteToFile(elsewhere.filePath("out.ZK4"));
        QVERIFY(QFile::exists(path));
        // -1 is the list's index when nothing is selected.
        QCOMPARE(f.core.fileList().ListIndex(), -1);
        QVERIFY(f.core.fileList().Entries().isEmpty());
    }

    void failedWriteKeepsTheEarlierFile()
    {
        Fixture f;
        // A name at the file system's limit leaves no room for the temporary
        // file beside it, whoever runs the test.
        const QString path = f.InFolder(QString(251, 'k') + ".ZK4");
        // Known earlier content that the failed write must leave untouched.
        QVERIFY(WriteAll(path, "earlier"));
        f.h.prompt.messages.clear();
        // The empty string is CmdWriteToFile's failure result.
        QVERIFY(f.core.files().CmdWriteToFile(path).isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("earlier"));
        QCOMPARE(f.h.prompt.messages.size(), 1);
        QVERIFY(f.h.prompt.messages.first().contains("could not be written"));
        // Only one file in the folder shows the failed attempt left no temporary file behind.
        QCOMPARE(QDir(f.h.folder()).entryList(QDir::Files).size(), 1);
    }

    void olderFirmwareLoadsTheFixedTail()
    {
        // Under firmware "0210", reading a file replaces positions 33-37 of the config, here
        // "30415", with the fixed tail "1 2 4".
        Fixture f("0210");
        UnitConfig cfg;
        cfg.Config = "05205 05205 00000 00205 1 0 0 0 30415 0020";
        cfg.FitAll();
        QVERIFY(WriteAll(f.InFolder("new.ZK4"), ConfigFile::Encode(cfg)));
        // Refresh lists the file written behind the program's back so SelectName can find it.
        f.core.fileList().Refresh();
        QVERIFY(f.core.fileList().SelectName("new.ZK4"));
        // The rest of the config is kept, and the expected text shows it padded from 42 to 45 with
        // three blanks.
        QCOMPARE(f.core.records().ScreenCfg.Config, QString("05205 05205 00000 00205 1 0 0 0 1 2 4 0020   "));
        ConfigEditor &e = f.core.editor();
        // The tail's three digits appear as the top-light-on row's Delay, Interval and Pics boxes.
        QCOMPARE(e.BoxText(Box(CfgRow::TopLightOn, CfgColumn::Delay)), QString("1"));
        QCOMPARE(e.BoxText(Box(CfgRow::TopLightOn, CfgColumn::Interval)), QString("2"));
        QCOMPARE(e.BoxText(Box(CfgRow::TopLightOn, CfgColumn::Pics)), QString("4"));
    }

    void badFilesLeaveTheScreenAlone_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: the file vanishes
        QTest::addColumn<QString>("reason");
        // QByteArray("") is empty but not null, so this row writes a zero-byte file; the null
        // QByteArray() of the next row removes the file instead.
        QTest::newRow("empty") << QByteArray("") << "empty";
        QTest::newRow("vanished") << QByteArray() << "no longer exists";
        QTest::newRow("malformed") << QByteArray("hello world\r\n") << "Config:";
        QTest::newRow("cut short") << QByteArray("Config:05205 0520") << "missing";
    }
    void badFilesLeaveTheScreenAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Fixture f;
        const QString path = f.InFolder("bad.ZK4");
        // The placeholder exists only so Refresh lists "bad.ZK4"; its content is then replaced or
        // the file removed, so the listed entry points at a bad file.
        QVERIFY(WriteAll(path, "placeholder"));
        f.core.fileList().Refresh();
        if (content.isNull())
            QFile::remove(path);
        else
            QVERIFY(WriteAll(path, content));
        const UnitConfig before = f.core.records().ScreenCfg;
        f.h.prompt.messages.clear();
        QVERIFY(f.core.fileList().SelectName("bad.ZK4"));
        // The whole record is compared: no field on screen may change on a bad file.
        QCOMPARE(f.core.records().ScreenCfg, before);
        QCOMPARE(f.h.prompt.messages.size(), 1);
        // On failure the actual message is printed beside the missing reason.
        QVERIFY2(f.h.prompt.messages.first().contains(reason), qPrintable(f.h.prompt.messages.first()));
    }

    void readNeedsAUnitAndASelection()
    {
        // No unit on the bus: selecting a file with a full-length Config line must neither change
        // the screen nor raise a message.
        SimHarness h(SimModel::ZK4500s, {"--sim-absent"});
        ConfigCore core(*h.session, h.prompt, h.folder());
        QVERIFY(WriteAll(QDir(h.folder()).filePath("x.ZK4"), "Config:" + QByteArray(45, '9')));
        core.fileList().Refresh();
        const UnitConfig before = core.records().ScreenCfg;
        QVERIFY(core.fileList().SelectName("x.ZK4"));
        QCOMPARE(core.records().ScreenCfg, before);
        QVERIFY(h.prompt.messages.isEmpty());

        // With a unit present, clearing the selection is reported instead.
        Fixture f;
        f.core.fileList().ClearSelection();
        // The whole list is compared, so this must be the only message since the fixture was
        // built.
        QCOMPARE(f.h.prompt.messages, QStringList{"No File Selected for Reading"});
    }

    void importCopiesIntoTheFolder()
    {
        Fixture f;
        QTemporaryDir elsewhere;
        UnitConfig cfg;
        cfg.Config = "11111 05205 00000 00205 1 0 0 0 00000 0020";
        cfg.FitAll();
        const QString source = elsewhere.filePath("site.ZK4");
        QVERIFY(WriteAll(source, ConfigFile::Encode(cfg)));
        // The import copies the file into the program folder under its own name, selects it and
        // reads it into the screen.
        QVERIFY(f.core.files().CmdImportConfig(source));
        QCOMPARE(ReadAll(f.InFolder("site.ZK4")), ReadAll(source));
        QCOMPARE(f.core.fileList().SelectedName(), QString("site.ZK4"));
        // The source's leading "11111" puts 11 into the Door Opens Delay box.
        QCOMPARE(f.core.editor().BoxText(Box(CfgRow::DoorOpens, CfgColumn::Delay)), QString("11"));

        // Again: asked before overwriting; Cancel copies nothing.
        QVERIFY(WriteAll(source, "Config:" + QByteArray(45, '2')));
        f.h.prompt.messages.clear();
        // The next question gets false, which stands for Cancel.
        f.h.prompt.answers = {false};
        QVERIFY(!f.core.files().CmdImportConfig(source));
        QCOMPARE(f.h.prompt.messages, QStringList{"File Already exists Overwrite Original file?"});
        // The folder still holds the first import's bytes, not the new source's.
        QCOMPARE(ReadAll(f.InFolder("site.ZK4")), ConfigFile::Encode(cfg));
        f.h.prompt.answers = {true};
        QVERIFY(f.core.files().CmdImportConfig(source));
        QCOMPARE(ReadAll(f.InFolder("site.ZK4")), ReadAll(source));
    }

    void importFromTheFolderItselfRefused()
    {
        Fixture f;
        const QString path = f.InFolder("same.ZK4");
        QVERIFY(WriteAll(path, "Config:" + QByteArray(45, '3')));
        f.h.prompt.messages.clear();
        QVERIFY(!f.core.files().CmdImportConfig(path));
        // The exact text is checked, and it is the only message.
        QCOMPARE(f.h.prompt.messages, QStringList{"File Names are the Same"});
        QCOMPARE(ReadAll(path), QByteArray("Config:" + QByteArray(45, '3')));
        // The same folder written another way is still the same file.
        QVERIFY(!f.core.files().CmdImportConfig(f.h.folder() + "/./same.ZK4"));
    }

    void importNeverWritesOutsideTheFolder()
    {
        Fixture f;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim.ZK4");
        QVERIFY(WriteAll(victim, "precious"));
        // A link in the program folder pointing elsewhere is replaced, not written through.
        QVERIFY(QFile::link(victim, f.InFolder("site.ZK4")));
        QTemporaryDir source;
        QVERIFY(WriteAll(source.filePath("site.ZK4"), "Config:" + QByteArray(45, '4')));
        f.h.prompt.answers = {true};
        QVERIFY(f.core.files().CmdImportConfig(source.filePath("site.ZK4")));
        // The file outside keeps its bytes, and the folder's entry is a plain file afterwards.
        QCOMPARE(ReadAll(victim), QByteArray("precious"));
        QVERIFY(!QFileInfo(f.InFolder("site.ZK4")).isSymLink());
        // A chosen path naming a folder's parent gives no file name to use.
        f.h.prompt.messages.clear();
        // A path ending in ".." has no file name part to copy to, so the import is refused with
        // one message.
        QVERIFY(!f.core.files().CmdImportConfig(source.path() + "/.."));
        QCOMPARE(f.h.prompt.messages.size(), 1);
    }

    void removeFile()
    {
        Fixture f;
        // Two saved files, of which only the selected one may go.
        f.core.files().CmdWriteToFile(f.InFolder("gone.ZK4"));
        f.core.files().CmdWriteToFile(f.InFolder("stays.ZK4"));
        QVERIFY(f.core.fileList().SelectName("gone.ZK4"));
        f.h.prompt.messages.clear();
        // Removal asks no confirmation, as the empty message list after it shows.
        QVERIFY(f.core.files().CmdRemoveFile());
        QVERIFY(f.h.prompt.messages.isEmpty());  // no question
        QVERIFY(!QFile::exists(f.InFolder("gone.ZK4")));
        QCOMPARE(f.core.fileList().Entries(), QStringList{"stays.ZK4"});
        // The selection goes with the removed file.
        QCOMPARE(f.core.fileList().ListIndex(), -1);
        // A second removal with nothing selected fails and says so.
        QVERIFY(!f.core.files().CmdRemoveFile());
        QCOMPARE(f.h.prompt.messages, QStringList{"No File Selected for Deletion"});
    }

    void removeRefusedIsReported()
    {
        Fixture f;
        f.core.files().CmdWriteToFile(f.InFolder("locked.ZK4"));
        QVERIFY(f.core.fileList().SelectName("locked.ZK4"));
        // Deleting the file outside the program while it stays selected makes the remove command
        // fail.
        QFile::remove(f.InFolder("locked.ZK4"));
        f.h.prompt.messages.clear();
        QVERIFY(!f.core.files().CmdRemoveFile());
        QCOMPARE(f.h.prompt.messages.size(), 1);
        QVERIFY(f.h.prompt.messages.first().contains("could not be deleted"));
    }

    void curCfgFileSetting()
    {
        Fixture f;
        f.core.files().CmdWriteToFile(f.InFolder("Saved.ZK4"));
        // The settings file sits in the program folder; the value is stored under the "Parameters"
        // group.
        QSettings settings(QDir(f.h.folder()).filePath("settings.ini"), QSettings::IniFormat);
        f.core.files().SaveCurCfgFile(settings);
        // Only the file name is stored, not the folder.
        QCOMPARE(settings.value("Parameters/UnitCurCfgFile").toString(), QString("Saved.ZK4"));

        SimHarness later(SimModel::ZK4500s, {"--sim-absent"});
        // A fresh core over the same folder, with no unit, restores the selection from settings
        // and says nothing.
        ConfigCore core(*later.session, later.prompt, f.h.folder());
        core.files().LoadCurCfgFile(settings);
        QCOMPARE(core.fileList().SelectedName(), QString("Saved.ZK4"));
        QVERIFY(later.prompt.messages.isEmpty());
        // Names match by case: "saved.ZK4" finds no entry, so nothing is selected.
        settings.setValue("Parameters/UnitCurCfgFile", "saved.ZK4");  // case counts
        ConfigCore other(*later.session, later.prompt, f.h.folder());
        other.files().LoadCurCfgFile(settings);
        QCOMPARE(other.fileList().ListIndex(), -1);
    }
};

QTEST_MAIN(TestConfigFiles)
#include "tst_config_files.moc"
