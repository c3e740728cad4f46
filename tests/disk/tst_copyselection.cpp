/*
 * Tests selecting and copying saved pictures, both through CopySelection and through FolderCopy
 * directly. One temporary folder holds a unit folder with five pictures, their SHA256SUMS records
 * and a stray readme.txt. Each test function, and each data row, gets its own emptied target
 * folder. The scripted prompt and chooser are cleared before every test, so a test sees only the
 * messages, titles and start folders it caused. A copy is checked by comparing the target's files
 * byte for byte with the source.
 */
#include "pictures/Manifest.h"
#include "pictures/disk/CopySelection.h"
#include "pictures/disk/DestinationFolder.h"
#include "pictures/disk/FolderCopy.h"
#include "tests/disk/DiskFixture.h"
#include "tests/support/ScriptedPrompt.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Five saved pictures (listed in name order) and a destination folder.
class TestCopySelection : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_source;
    QString m_target;
    QStringList m_names;
    ScriptedPrompt m_prompt;
    ScriptedChooser m_chooser;

    // Every file but the destination's hash manifest.
    QStringList TargetFiles() const
    {
        // Hidden and system files are listed too, so a stray file written by a copy cannot go
        // unseen.
        QStringList files = QDir(m_target).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.removeAll(QStringLiteral("SHA256SUMS"));
        return files;
    }
    void VerifyCopied(const QStringList &names)
    {
        // The file list is compared in order, so the target must hold exactly these names and
        // nothing else.
        QCOMPARE(TargetFiles(), names);
        for (const QString &name : names)
            QCOMPARE(ReadFile(m_target + '/' + name), ReadFile(m_source + '/' + name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folder name repeats the serial, 36001234, used in every picture name.
        m_source = m_dir.filePath("SNo36001234");
        QVERIFY(QDir().mkpath(m_source));
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        for (int i = 0; i < 5; ++i) {
            // For i = 2 this builds file number 00000012, date 20240312 and time 12000000, which
            // Fill shows as 2024/03/12 12:00:00.
            const QString name = SavedName("36001234", QString("0000001%1").arg(i), QString("2024031%1").arg(i),
                                           QString::number(10 + i) + "000000", "1", "T", "U");
            m_names << name;
            QVERIFY(WriteFile(m_source + '/' + name, SavedPictureBytes(colours[i])));
            // Recorded as a download records them; no audit log belongs to
            // this folder, so its SHA256SUMS is the record.
            QString error;
            QVERIFY(Manifest::Record(m_source, name, Manifest::FileSha256(m_source + '/' + name), &error));
        }
        // A file that is not a picture; copies and lists must skip it.
        QVERIFY(WriteFile(m_source + "/readme.txt", "not copied"));
    }
    void init()
    {
        // The data tag and function name keep each row's target apart, e.g. "target-" + "start
        // then end" + "rangeMoves"; rows without data get "target-" followed by the function name.
        m_target = m_dir.filePath(QString("target-%1").arg(QTest::currentDataTag()) + QTest::currentTestFunction());
        // Removing and recreating the folder clears anything a previous run left behind.
        QDir(m_target).removeRecursively();
        QVERIFY(QDir().mkpath(m_target));
        m_prompt.messages.clear();
        m_chooser.answers.clear();
        m_chooser.titles.clear();
        m_chooser.starts.clear();
        // An empty start folder lets copyRange check that the first chooser opens with no start.
        m_chooser.StartFolder.clear();
    }

    void fill()
    {
        CopySelection s(m_prompt, m_chooser);
        // Fill reads the serial from the folder's picture names and lists the pictures in both the
        // start and end lists, ignoring readme.txt.
        s.Fill(m_source);
        QCOMPARE(s.txtSerial, QString("36001234"));
        QCOMPARE(s.comStart, m_names);
        QCOMPARE(s.comEnd, m_names);
        // Entry 3 is file number "0000001" + "3".
        QCOMPARE(s.comStartFilename.at(3), QString("00000013"));
        QCOMPARE(s.comEndFilename, s.comStartFilename);
        QCOMPARE(s.comStartTimeDate.at(2), QString("2024/03/12 12:00:00"));
        QCOMPARE(s.comEndTimeDate, s.comStartTimeDate);
        // Nothing is chosen after Fill, so both positions are -1 and Copy Files stays off.
        QCOMPARE(s.StartPosition(), -1);
        QCOMPARE(s.EndPosition(), -1);
        QVERIFY(!s.cmdCopyFilesEnabled);
    }

    void fillEmptyFolder()
    {
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_target);
        QVERIFY(s.comStart.isEmpty());
        QCOMPARE(s.txtSerial, QString());
        // Choosing in an empty list is ignored and leaves the start at -1.
        s.ChooseStart(0);
        QCOMPARE(s.StartPosition(), -1);
    }

    // Steps: positive = an entry chosen in a start list, negative = -(position + 1) in an end list.
    void rangeMoves_data()
    {
        // Each step is turned into a call: 0 or more chooses that start entry, and -4 chooses end
        // entry 3.
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("count");
        // A start with no end sets the end to the same entry, giving one file.
        QTest::newRow("start alone pulls the end") << QList<int>{2} << 2 << 2 << "1";
        QTest::newRow("start then end") << QList<int>{1, -4} << 1 << 3 << "3";
        // Start 0, end 2, then start 4: the end follows up to 4.
        QTest::newRow("start above end moves the end") << QList<int>{0, -3, 4} << 4 << 4 << "1";
        // Start 3, end 4, then end 1: the start follows down to 1.
        QTest::newRow("end below start moves the start") << QList<int>{3, -5, -2} << 1 << 1 << "1";
        QTest::newRow("whole folder") << QList<int>{0, -5} << 0 << 4 << "5";
        // An end without a start keeps the start at -1, and the count is 0.
        QTest::newRow("end alone is no range") << QList<int>{-3} << -1 << 2 << "0";
        // Start entry 7 and end entry 8 lie past the five entries and change nothing.
        QTest::newRow("out of the list is ignored") << QList<int>{1, -4, 7, -9} << 1 << 3 << "3";
    }
    void rangeMoves()
    {
        QFETCH(QList<int>, steps);
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_source);
        for (int step : steps)
            step >= 0 ? s.ChooseStart(step) : s.ChooseEnd(-step - 1);
        QTEST(s.StartPosition(), "start");
        QTEST(s.EndPosition(), "end");
        // The count is the inclusive span as text, e.g. entries 1 to 3 give "3".
        QTEST(s.txtFiles, "count");
    }

    void copyRange()
    {
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_source);
        m_chooser.answers << m_target;
        s.SelectDir();
        QCOMPARE(m_chooser.titles, QStringList{"Select Destination Folder"});
        // The chosen folder is stored cleaned and with a trailing slash.
        QCOMPARE(s.txtTargetDir, QDir::cleanPath(m_target) + '/');
        // A destination alone does not enable Copy Files; it also needs a range.
        QVERIFY(!s.cmdCopyFilesEnabled);
        s.ChooseStart(1);
        s.ChooseEnd(3);
        QVERIFY(s.cmdCopyFilesEnabled);
        QSignalSpy copied(&s, &CopySelection::copied);
        const CopyOutcome outcome = s.CopyFiles();
        QVERIFY(outcome.ok());
        // Entries 1 to 3 make three files, so the copied count matches the range size.
        QCOMPARE(outcome.copied, 3);
        VerifyCopied(m_names.mid(1, 3));
        QVERIFY(m_prompt.messages.isEmpty());
        QCOMPARE(copied.size(), 1);
        // The signal carries the same summary a copy reports, with the path in native separators.
        QCOMPARE(copied.at(0).at(0).toString(), QStringLiteral("3 of 3 pictures copied to %1 and verified.")
                                                    .arg(QDir::toNativeSeparators(QDir::cleanPath(m_target) + '/')));

        // The next Select Dir opens where this one went.
        m_chooser.answers << m_target;
        s.SelectDir();
        // The first Select Dir opened with an empty start; the second opened at the folder the
        // first one chose.
        QCOMPARE(m_chooser.starts, (QStringList{QString(), QDir::cleanPath(m_target) + '/'}));
    }

    // A destination typed in enables Copy Files once there is a range, in
    // either order.
    void typedTargetEnablesCopy_data()
    {
        QTest::addColumn<bool>("rangeFirst");
        QTest::newRow("range, then folder") << true;
        QTest::newRow("folder, then range") << false;
    }
    void typedTargetEnablesCopy()
    {
        QFETCH(bool, rangeFirst);
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_source);
        if (rangeFirst) {
            s.ChooseStart(0);
            // A start without a destination keeps Copy Files off.
            QVERIFY(!s.cmdCopyFilesEnabled);
        }
        s.SetTargetDir(m_target + '/');
        // Typing the folder enables Copy Files only if a range already exists.
        QCOMPARE(s.cmdCopyFilesEnabled, rangeFirst);
        s.ChooseStart(0);
        QVERIFY(s.cmdCopyFilesEnabled);
        // Start 0 with the end pulled to 0 copies a single picture.
        QCOMPARE(s.CopyFiles().copied, 1);
        VerifyCopied(m_names.mid(0, 1));
    }

    // Coming back to the dialog keeps the range and the destination while
    // the folder's pictures are the same; a changed folder is listed anew.
    void refreshKeepsRangeOfSameFolder()
    {
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_source);
        s.ChooseStart(1);
        s.ChooseEnd(2);
        s.SetTargetDir(m_target + '/');
        // Refresh returns false when the folder's pictures are unchanged; the range and the typed
        // destination stay.
        QVERIFY(!s.Refresh(m_source));
        QCOMPARE(s.StartPosition(), 1);
        QCOMPARE(s.EndPosition(), 2);
        QCOMPARE(s.txtTargetDir, m_target + '/');
        QVERIFY(s.cmdCopyFilesEnabled);

        const QString other = m_dir.filePath("other");
        QVERIFY(QDir().mkpath(other));
        // The other folder holds one picture, so the list changes and Refresh returns true.
        QVERIFY(WriteFile(other + '/' + m_names.at(0), SavedPictureBytes(Qt::red)));
        QVERIFY(s.Refresh(other));
        QCOMPARE(s.comStart, QStringList{m_names.at(0)});
        // A changed list drops the old range, and with it the enabled Copy Files.
        QCOMPARE(s.StartPosition(), -1);
        QVERIFY(!s.cmdCopyFilesEnabled);
        // A picture added to the folder shown.
        QVERIFY(WriteFile(other + "/late.jpg", SavedPictureBytes(Qt::blue)));
        // Refresh on the same folder still returns true once its picture list has grown.
        QVERIFY(s.Refresh(other));
        QCOMPARE(s.comStart.size(), 2);
    }

    void copyRefused_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("target");
        QTest::newRow("end only") << QList<int>{-3} << "ok";
        QTest::newRow("nothing chosen") << QList<int>{} << "ok";
        QTest::newRow("no target") << QList<int>{0, -2} << "";
        // "gone" names a folder that was never created.
        QTest::newRow("target gone") << QList<int>{0, -2} << "gone";
    }
    void copyRefused()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QString, target);
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_source);
        if (target == "ok")
            s.SetTargetDir(m_target + '/');
        else if (target == "gone")
            s.SetTargetDir(m_dir.filePath("gone/"));
        for (int step : steps)
            step >= 0 ? s.ChooseStart(step) : s.ChooseEnd(-step - 1);
        const CopyOutcome outcome = s.CopyFiles();
        QCOMPARE(outcome.copied, 0);
        QVERIFY(!outcome.ok());
        QCOMPARE(m_prompt.messages.size(), 1);
        // Each refusal shows exactly one message that says nothing was copied.
        QVERIFY(m_prompt.messages.first().contains("nothing was copied"));
        // No refused case may leave a file in the target.
        QVERIFY(TargetFiles().isEmpty());
    }

    // A cancelled Select Dir empties the target but leaves the button as it was.
    void cancelledSelectDir()
    {
        CopySelection s(m_prompt, m_chooser);
        s.Fill(m_source);
        m_chooser.answers << m_target;
        s.SelectDir();
        s.ChooseStart(0);
        QVERIFY(s.cmdCopyFilesEnabled);
        m_chooser.answers << QString();
        s.SelectDir();
        // The cancel is reported once, and the stored destination is emptied.
        QCOMPARE(m_prompt.messages, QStringList{"Copy Canceled"});
        QCOMPARE(s.txtTargetDir, QString());
        // The button stays on; the next CopyFiles is refused for lack of a destination, which adds
        // the second message.
        QVERIFY(s.cmdCopyFilesEnabled);
        s.CopyFiles();
        QCOMPARE(m_prompt.messages.size(), 2);
        QVERIFY(TargetFiles().isEmpty());
    }

    void destinationFromChosenPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("found");
        QTest::newRow("folder") << "target" << true;
        // A file name typed into the chooser resolves to the folder that holds it.
        QTest::newRow("typed file name") << "target/Destination Folder For Files.cpy" << true;
        QTest::newRow("missing folder") << "nowhere/Destination Folder For Files.cpy" << false;
        QTest::newRow("cancel") << "" << false;
    }
    void destinationFromChosenPath()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, found);
        if (!chosen.isEmpty())
            chosen = m_dir.filePath(chosen.replace("target", QFileInfo(m_target).fileName()));
        // A missing folder or an empty choice gives no value.
        const std::optional<QString> folder = DestinationFolder::FromChosenPath(chosen);
        QCOMPARE(folder.has_value(), found);
        if (found)
            QCOMPARE(*folder, QDir::cleanPath(m_target) + '/');
    }

    void copyAll()
    {
        // A file of the same name is replaced without asking; the typed name is never written.
        QVERIFY(WriteFile(m_target + '/' + m_names.at(2), "older"));
        // The chooser answer names a file inside the target, as if typed, and the folder is taken
        // from it.
        m_chooser.answers << m_target + "/Destination Folder For Files.cpy";
        const CopyOutcome outcome = FolderCopy::CopyAll(m_source, m_chooser, m_prompt);
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.copied, 5);
        // The exact file list proves the typed name was not created, and the byte comparison
        // proves the "older" file was replaced.
        VerifyCopied(m_names);
        QVERIFY(m_prompt.messages.isEmpty());
        QCOMPARE(outcome.Summary(), QStringLiteral("5 of 5 pictures copied to %1 and verified.")
                                        .arg(QDir::toNativeSeparators(QDir::cleanPath(m_target) + '/')));
    }

    // A folder without pictures, or none shown yet: nothing to copy, and no
    // destination is asked for.
    void copyAllNothingToCopy_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty folder") << "empty";
        QTest::newRow("no folder shown") << "";
        QTest::newRow("no pictures, other files") << "texts";
    }
    void copyAllNothingToCopy()
    {
        QFETCH(QString, folder);
        // A folder named by a row gets only notes.txt; the empty row passes an empty path, as when
        // no folder is shown.
        if (!folder.isEmpty()) {
            folder = m_dir.filePath(folder);
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(WriteFile(folder + "/notes.txt", "no picture"));
        }
        // An answer is queued, so the empty titles list shows the chooser was never asked.
        m_chooser.answers << m_target;
        const CopyOutcome outcome = FolderCopy::CopyAll(folder, m_chooser, m_prompt);
        QVERIFY(outcome.nothingToCopy);
        QVERIFY(!outcome.ok());
        QVERIFY(m_chooser.titles.isEmpty());
        QVERIFY2(outcome.Summary().contains("nothing to copy"), qPrintable(outcome.Summary()));
        QVERIFY(TargetFiles().isEmpty());
    }

    void copyAllCancelled()
    {
        // No answer is queued, so the chooser returns an empty string, which counts as a cancel.
        const CopyOutcome outcome = FolderCopy::CopyAll(m_source, m_chooser, m_prompt);
        QVERIFY(outcome.cancelled);
        QCOMPARE(m_prompt.messages, QStringList{"Copy Canceled"});
        QVERIFY(TargetFiles().isEmpty());
    }

    void copyOntoItselfCopiesNothing()
    {
        const QByteArray before = ReadFile(m_source + '/' + m_names.first());
        // The path goes up and back into the source, so it names the source folder in another
        // spelling.
        m_chooser.answers << m_source + "/../" + QFileInfo(m_source).fileName();
        const CopyOutcome outcome = FolderCopy::CopyAll(m_source, m_chooser, m_prompt);
        QVERIFY(outcome.sameFolder);
        QCOMPARE(outcome.copied, 0);
        QCOMPARE(m_prompt.messages.size(), 1);
        // The file count and the unchanged bytes show the source was not written to.
        QCOMPARE(QDir(m_source).entryList(QDir::Files).size(), 7);  // five pictures, readme.txt, SHA256SUMS
        QCOMPARE(ReadFile(m_source + '/' + m_names.first()), before);
    }

    // The third file cannot be written (a folder holds its name): the first
    // two are complete, the run stops there and says which file failed.
    void failedCopyStopsTheRun()
    {
        // A folder with the third picture's name stops that file from being written.
        QVERIFY(QDir().mkpath(m_target + '/' + m_names.at(2)));
        const CopyOutcome outcome = FolderCopy::CopyFiles(m_source, m_names, m_target, m_prompt);
        QCOMPARE(outcome.copied, 2);
        // The run stops at the first failure, so the fourth and fifth names are never tried.
        QCOMPARE(outcome.failedFile, m_names.at(2));
        // Summary counts against all five requested names and names the failed file.
        QVERIFY2(outcome.Summary().startsWith("2 of 5 pictures copied") && outcome.Summary().contains(m_names.at(2)),
                 qPrintable(outcome.Summary()));
        QCOMPARE(m_prompt.messages.size(), 1);
        QVERIFY(m_prompt.messages.first().contains(m_names.at(2)));
        // The blocking folder is removed, leaving only what the copy wrote.
        QDir(m_target + '/' + m_names.at(2)).removeRecursively();
        VerifyCopied(m_names.mid(0, 2));
    }

    void missingSourceIsReported()
    {
        // The copy stops at gone.jpg, so the third name is never copied and the count stays at 1.
        const CopyOutcome outcome = FolderCopy::CopyFiles(m_source, {m_names.at(0), "gone.jpg", m_names.at(1)},
                                                          m_target, m_prompt);
        QCOMPARE(outcome.copied, 1);
        QCOMPARE(outcome.failedFile, QString("gone.jpg"));
        VerifyCopied({m_names.at(0)});
    }

    void pathNamesAreRefused()
    {
        // The name leads back into the source folder and would reach a real picture if path parts
        // were followed.
        const CopyOutcome outcome = FolderCopy::CopyFiles(m_source, {"../SNo36001234/" + m_names.at(0)}, m_target,
                                                          m_prompt);
        QCOMPARE(outcome.copied, 0);
        QVERIFY(!outcome.failedFile.isEmpty());
        QVERIFY(TargetFiles().isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestCopySelection)
#include "tst_copyselection.moc"
