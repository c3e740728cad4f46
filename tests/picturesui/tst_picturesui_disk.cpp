#include "tests/picturesui/UnitPagesRig.h"

#include "app/MainWindow.h"
#include "app/PrinterDisplay.h"
#include "app/SystemDialogs.h"
#include "info/ui/InfoTab.h"
#include "pictures/disk/DiskPictureName.h"
#include "pictures/ui/CopySelectDialog.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/UnitTab.h"
#include "tests/print/PdfText.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the print dialog with a PDF file, or cancels.
class PdfDialog : public PrintDialog
{
public:
    QString output;
    int asked = 0;
    bool Exec(QPrinter &printer) override
    {
        ++asked;
        if (output.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFullPage(true);
        return true;
    }
};

// Answers the folder chooser; an empty answer is a cancel.
class ScriptedChooser : public FolderChooser
{
public:
    QString answer;
    QStringList titles;
    QString ChooseFolder(const QString &title) override
    {
        titles << title;
        return answer;
    }
};

// A window whose unit holds six pictures, all saved with Copy Sel., with
// the Disk tab chosen.
struct DiskRig : UnitPagesRig
{
    DiskRig() : UnitPagesRig(SimModel::QV3, {1, 2, 6, 8, 9, 12}, {"--sim-taxi", "TX-42"}) {}

    bool SaveAll()
    {
        if (!Start())
            return false;
        w->dialogs().printAnswer = &print;
        w->dialogs().folderAnswer = &chooser;
        w->TabClick(1);
        Click(QStringLiteral("CmdFileSelAll"));
        Click(QStringLiteral("CmdCopy"));
        w->TabClick(2);
        return SavedFiles().size() == 6;
    }
    void ClickFile(int row)
    {
        QListWidget *files = w->diskTab->File1;
        const QRect r = files->visualItemRect(files->item(row));
        QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    QStringList Copied(const QString &dir) const
    {
        return QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }

    PdfDialog print;
    ScriptedChooser chooser;
    QTemporaryDir target;
};

void Choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

}

class TestPicturesUiDisk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void diskTabShowsSavedPictures()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        DiskTab *disk = f.w->diskTab;
        QCOMPARE(disk->DirPath(), QDir::cleanPath(f.PictureFolder()));
        QCOMPARE(disk->File1->count(), 6);
        QVERIFY(!disk->CmdBrPrint->isEnabled());

        f.ClickFile(1);
        const QString name = disk->File1->item(1)->text();
        const DiskPictureName read(name);
        const SimPictures::Picture &p = f.Stored(read.FileNumber().toInt());
        QCOMPARE(f.Label(QStringLiteral("TxtBrNumber")), read.FileNumber());
        QCOMPARE(f.Label(QStringLiteral("TxtBrDate")), p.taken.date().toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(f.Label(QStringLiteral("TxtBrTime")), p.taken.time().toString(QStringLiteral("HH:mm:ss")));
        QCOMPARE(f.Label(QStringLiteral("txtBRSerialNumber")), QStringLiteral("35012345"));
        QCOMPARE(f.Label(QStringLiteral("txtBRTaxiNumber")), QStringLiteral("TX-42").leftJustified(20));
        QCOMPARE(f.Label(QStringLiteral("txtBrTrigType")), QStringLiteral("Emergency Button"));
        QVERIFY(!disk->Image2->pixmap().isNull());
        QVERIFY(disk->CmdBrPrint->isEnabled());

        // A folder without pictures: five labels empty, Print off.
        const QString empty = f.folder() + QStringLiteral("/empty");
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(disk->SetDirPath(empty));
        QCOMPARE(disk->File1->count(), 0);
        QVERIFY(f.Label(QStringLiteral("TxtBrNumber")).isEmpty());
        QCOMPARE(f.Label(QStringLiteral("txtBRTaxiNumber")), QStringLiteral("TX-42").leftJustified(20));
        QVERIFY(!disk->CmdBrPrint->isEnabled());
    }

    void copyAll()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        f.chooser.answer = f.target.path();
        f.Click(QStringLiteral("CmdBrCopy"));
        QCOMPARE(f.chooser.titles, QStringList{"Select Destination Folder"});
        QCOMPARE(f.Copied(f.target.path()), f.SavedFiles());
        for (const QString &name : f.SavedFiles())
            QCOMPARE(UnitPagesRig::Read(f.target.filePath(name)),
                     UnitPagesRig::Read(f.PictureFolder() + QLatin1Char('/') + name));
        QVERIFY(f.prompt.messages.isEmpty());

        f.chooser.answer.clear();
        f.Click(QStringLiteral("CmdBrCopy"));
        QCOMPARE(f.prompt.messages, QStringList{"Copy Canceled"});
    }

    void copySelectRange()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        f.Click(QStringLiteral("CmdBrCopySpecial"));
        CopySelectDialog *dialog = f.w->diskTab->copyDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->objectName(), QStringLiteral("frmCopySelect"));
        QVERIFY(dialog->property("vimbrolaForm").toBool());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Range of files to Copy"));
        QCOMPARE(dialog->txtSerial->text(), QStringLiteral("35012345"));
        QCOMPARE(dialog->comStartFilename->count(), 6);
        QVERIFY(!dialog->cmdCopyFiles->isEnabled());

        // End before start: the start list follows the end.
        Choose(dialog->comEndTimeDate, 3);
        Choose(dialog->comStartFilename, 4);
        QCOMPARE(dialog->comEndFilename->currentIndex(), 4);
        QCOMPARE(dialog->txtFiles->text(), QStringLiteral("1"));
        Choose(dialog->comStartTimeDate, 1);
        QCOMPARE(dialog->comStartFilename->currentIndex(), 1);
        QCOMPARE(dialog->txtFiles->text(), QStringLiteral("4"));

        f.chooser.answer = f.target.path();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QCOMPARE(dialog->txtTargetDir->text(), f.target.path() + QLatin1Char('/'));
        QVERIFY(dialog->cmdCopyFiles->isEnabled());
        QTest::mouseClick(dialog->cmdCopyFiles, Qt::LeftButton);
        const QStringList all = f.SavedFiles();
        QCOMPARE(f.Copied(f.target.path()), all.mid(1, 4));
        for (const QString &name : all.mid(1, 4))
            QCOMPARE(UnitPagesRig::Read(f.target.filePath(name)),
                     UnitPagesRig::Read(f.PictureFolder() + QLatin1Char('/') + name));
        QVERIFY(dialog->isVisible());
        QVERIFY(f.prompt.messages.isEmpty());

        // A cancelled Select Dir empties the target; Copy Files then refuses.
        f.chooser.answer.clear();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QVERIFY(dialog->txtTargetDir->text().isEmpty());
        QCOMPARE(f.prompt.messages.value(0), QStringLiteral("Copy Canceled"));
        QTest::mouseClick(dialog->cmdCopyFiles, Qt::LeftButton);
        QCOMPARE(f.prompt.messages.size(), 2);
    }

    void printToPdf_data()
    {
        QTest::addColumn<bool>("fromDisk");
        QTest::newRow("Unit tab") << false;
        QTest::newRow("Disk tab") << true;
    }
    void printToPdf()
    {
        QFETCH(bool, fromDisk);
        DiskRig f;
        QVERIFY(f.SaveAll());
        f.print.output = f.target.filePath(QStringLiteral("page.pdf"));
        if (fromDisk) {
            f.ClickFile(2);
            f.Click(QStringLiteral("CmdBrPrint"));
        } else {
            f.w->TabClick(1);
            f.ClickRow(2);
            f.Click(QStringLiteral("CmdPrint"));
        }
        QCOMPARE(f.print.asked, 1);
        QVERIFY(f.prompt.messages.isEmpty());
        QVERIFY(UnitPagesRig::Read(f.print.output).startsWith("%PDF"));
        QVERIFY(!f.w->printerDisplay()->Page().isNull());

        QString error;
        const QList<PdfWord> words = PdfWords(f.print.output, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!FindPhrase(words, QStringLiteral("Zelkan 4500")).isEmpty());
        QVERIFY(!FindPhrase(words, QStringLiteral("00000003")).isEmpty());
        QVERIFY(!FindPhrase(words, QStringLiteral("35012345")).isEmpty());
        QCOMPARE(FindPhrase(words, QStringLiteral("- - - - - - - -")).size(), fromDisk ? 2 : 0);

        // A cancelled dialog prints nothing; the preview keeps the page.
        QVERIFY(QFile::remove(f.print.output));
        f.print.output.clear();
        f.Click(fromDisk ? QStringLiteral("CmdBrPrint") : QStringLiteral("CmdPrint"));
        QCOMPARE(f.print.asked, 2);
        QVERIFY(!QFile::exists(f.target.filePath(QStringLiteral("page.pdf"))));
        QVERIFY(!f.w->printerDisplay()->Page().isNull());
    }
};

QTEST_MAIN(TestPicturesUiDisk)
#include "tst_picturesui_disk.moc"
