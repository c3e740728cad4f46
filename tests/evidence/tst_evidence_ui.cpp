#include "tests/picturesui/UnitPagesRig.h"

#include "app/MainWindow.h"
#include "app/SystemDialogs.h"
#include "info/ui/InfoTab.h"
#include "pictures/disk/FolderChooser.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class AnsweringChooser : public FolderChooser
{
public:
    QString answer;
    QStringList titles;
    // Titles of the choices that may name a folder not made yet.
    QStringList newFolderTitles;
    QString ChooseFolder(const QString &title) override
    {
        titles << title;
        return answer;
    }
    QString ChooseNewFolder(const QString &title) override
    {
        newFolderTitles << title;
        return ChooseFolder(title);
    }
};

}

// The window's side of the evidence: the skip switch on the Unit tab, the
// hash state on the Disk tab, the clock difference on the Information tab,
// and the audit log of a whole session.
class TestEvidenceUi : public QObject
{
    Q_OBJECT

private:
    static int CopySelCommands(UnitPagesRig &f)
    {
        int n = 0;
        for (const QString &c : f.Commands())
            if (c.startsWith("C:54") && !c.startsWith("C:54#") && c != "C:54")
                ++n;
        return n;
    }

private Q_SLOTS:
    void skipSwitchOnUnitTab()
    {
        UnitPagesRig f(SimModel::ZK4500s, {1, 2, 6});
        QVERIFY(f.Start());
        QCheckBox *skip = f.w->unitTab->findChild<QCheckBox *>("ChkSkipExisting");
        QVERIFY(skip);
        QCOMPARE(skip->text(), QStringLiteral("Skip pictures already on disk"));
        QVERIFY(!skip->isChecked());
        // Inside the tab, between the list and the selection buttons.
        UnitTab *tab = f.w->unitTab;
        QWidget *frame = tab->parentWidget();
        QVERIFY(frame->rect().contains(QRect(skip->mapTo(frame, QPoint(0, 0)), skip->size())));
        QVERIFY(!skip->geometry().intersects(tab->ListView1->geometry()));
        QVERIFY(!skip->geometry().intersects(tab->findChild<QWidget *>("CmdFileSelAll")->geometry()));
        f.w->TabClick(1);
        f.Click("CmdFileSelAll");
        f.Click("CmdCopy");
        QCOMPARE(CopySelCommands(f), 3);
        // Off: the same rows are fetched again.
        f.Click("CmdFileSelAll");
        f.Click("CmdCopy");
        QCOMPARE(CopySelCommands(f), 6);
        // On: nothing is fetched, and the tab says how many were skipped.
        skip->click();
        QVERIFY(f.w->unitTab->download().SkipExisting);
        f.Click("CmdFileSelAll");
        f.Click("CmdCopy");
        QCOMPARE(CopySelCommands(f), 6);
        QVERIFY2(f.w->unitTab->download().Status.contains("3 already on disk, skipped"),
                 qPrintable(f.w->unitTab->download().Status));
        QCOMPARE(skip->text(), QStringLiteral("Skip pictures on disk (3 skipped)"));
    }

    void hashStateOnDiskTab()
    {
        UnitPagesRig f(SimModel::QV3, {1, 2});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click("CmdFileSelAll");
        f.Click("CmdCopy");
        f.w->TabClick(2);
        DiskTab *disk = f.w->diskTab;
        QCOMPARE(disk->File1->count(), 2);
        disk->File1->setCurrentRow(0);
        disk->FileClick();
        QLabel *state = disk->findChild<QLabel *>("LblHashState");
        QVERIFY(state);
        QVERIFY2(state->text().contains("verified"), qPrintable(state->text()));
        QFile file(disk->DirPath() + "/" + disk->File1->item(0)->text());
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(10);
        file.putChar('\x7f');
        file.close();
        disk->FileClick();
        QVERIFY2(state->text().contains("modified"), qPrintable(state->text()));
    }

    // "Export Evidence" beside the copy buttons: the pictures chosen in the
    // file list go into a new folder; the Disk tab's check carries the head.
    void exportFromDiskTab()
    {
        UnitPagesRig f(SimModel::QV3, {1, 2, 6});
        QVERIFY(f.Start());
        AnsweringChooser chooser;
        f.w->dialogs().folderAnswer = &chooser;
        f.w->TabClick(1);
        f.Click("CmdFileSelAll");
        f.Click("CmdCopy");
        f.w->TabClick(2);
        DiskTab *disk = f.w->diskTab;
        QCOMPARE(disk->File1->count(), 3);
        QPushButton *button = disk->findChild<QPushButton *>("CmdBrExport");
        QVERIFY(button);
        QVERIFY(!button->geometry().intersects(disk->File1->geometry()));
        QVERIFY(!button->geometry().intersects(disk->CmdBrCopySpecial->geometry()));
        disk->File1->setCurrentRow(0);
        disk->FileClick();
        QVERIFY2(disk->LblHashState->toolTip().contains("Audit log: 3 lines, last line SHA-256 "),
                 qPrintable(disk->LblHashState->toolTip()));

        QFile changed(disk->DirPath() + "/" + disk->File1->item(2)->text());
        QVERIFY(changed.open(QIODevice::Append));
        changed.write("x");
        changed.close();
        disk->File1->item(0)->setSelected(true);
        disk->File1->item(2)->setSelected(true);
        QTemporaryDir target;
        chooser.answer = target.filePath("evidence");
        button->click();
        QCOMPARE(chooser.titles.size(), 1);
        // The export's folder is one the operator may name anew.
        QCOMPARE(chooser.newFolderTitles, chooser.titles);
        QCOMPARE(f.prompt.messages.size(), 1);
        QVERIFY2(f.prompt.messages.first().contains("2 pictures, 1 of them MODIFIED"), qPrintable(f.prompt.messages.first()));
        const QStringList exported = QDir(chooser.answer).entryList(QDir::Files, QDir::Name);
        QVERIFY(exported.contains(disk->File1->item(0)->text()));
        QVERIFY(exported.contains(disk->File1->item(2)->text()));
        QVERIFY(!exported.contains(disk->File1->item(1)->text()));
        for (const char *name : {"SHA256SUMS", "audit.log", "audit.log.head", "audit-lines.txt", "evidence.pdf"})
            QVERIFY2(exported.contains(name), name);
    }

    void clockDriftOnInfoTab()
    {
        UnitPagesRig f(SimModel::ZK4500s, {1});
        QVERIFY(f.Start());
        InfoTab *info = f.w->infoTab;
        info->Clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); };
        QLabel *drift = info->findChild<QLabel *>("LblClockDrift");
        QVERIFY(drift);
        info->Box("TxtTimeDate")->setText("05/03/24 09:04:57");
        QCOMPARE(drift->text(), QStringLiteral("unit is 2 min 5 s behind"));
        // A form the program does not know shows nothing rather than a guess.
        info->Box("TxtTimeDate")->setText("2024-03-05 09:04:57");
        QCOMPARE(drift->text(), QString());
        // The unit's own clock, read at the Information tab.
        f.w->TabClick(3);
        QVERIFY(!info->Box("TxtTimeDate")->text().isEmpty());
    }

    void sessionIsLogged()
    {
        UnitPagesRig f(SimModel::ZK4500s, {1, 2});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click("CmdFileSelAll");
        f.Click("CmdCopy");
        QFile log(f.folder() + "/audit.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        int downloads = 0;
        for (const QByteArray &line : lines)
            if (line.contains("\tpicture downloaded\t")) {
                ++downloads;
                QVERIFY(line.contains("\t35012345\t"));
                // The unit's clock is asked for when a line needs it, also
                // when the Information tab has never been shown.
                const QString clock = QString::fromUtf8(line.split('\t').value(4));
                QVERIFY2(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(clock).hasMatch(),
                         line.constData());
            }
        QCOMPARE(downloads, 2);
        // Asked once: the unit's clock runs on from the reading.
        QCOMPARE(f.CommandCount("C:25"), 1);
    }
};

QTEST_MAIN(TestEvidenceUi)
#include "tst_evidence_ui.moc"
