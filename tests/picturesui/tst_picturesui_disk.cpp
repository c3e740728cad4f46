#include "tests/picturesui/UnitPagesRig.h"

#include "app/MainWindow.h"
#include "app/PrinterDisplay.h"
#include "app/StatusLine.h"
#include "app/SystemDialogs.h"
#include "device/UnitSession.h"
#include "info/ui/InfoTab.h"
#include "pictures/PictureNames.h"
#include "pictures/disk/DiskPictureName.h"
#include "pictures/ui/CopySelectDialog.h"
#include "pictures/ui/DiskTab.h"
#include "pictures/ui/PictureFileColumns.h"
#include "pictures/ui/UnitTab.h"
#include "tests/print/PdfText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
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
    // Where the chooser was to open each time.
    QStringList starts;
    QString ChooseFolder(const QString &title) override
    {
        titles << title;
        starts << StartFolder;
        return answer;
    }
};

// The focus goes to the main window and back to the dialog, as when the
// folder chooser (a child of the main window) closes and the operator
// clicks into the dialog again.
template <typename Rig>
void ReturnThroughMainWindow(Rig &f, QWidget *dialog)
{
    Q_EMIT qApp->focusWindowChanged(f.w->windowHandle());
    Q_EMIT qApp->focusWindowChanged(dialog->windowHandle());
    QCoreApplication::processEvents();
}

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

        // A folder without pictures: no label keeps the last picture's
        // data under the default picture, Print off.
        const QString empty = f.folder() + QStringLiteral("/empty");
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(disk->SetDirPath(empty));
        QCOMPARE(disk->File1->count(), 0);
        for (const char *label : {"TxtBrNumber", "TxtBrDate", "TxtBrTime", "txtBrTrigType", "txtBRTaxiNumber",
                                  "txtBRUserString", "txtBRSerialNumber", "LblHashState"})
            QVERIFY2(f.Label(QString::fromLatin1(label)).isEmpty(), label);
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
        QCOMPARE(f.w->statusLine->Message(), QStringLiteral("6 of 6 pictures copied to %1 and verified.")
                                                 .arg(QDir::toNativeSeparators(f.target.path() + QLatin1Char('/'))));

        // The chooser opens where the last copy went.
        f.chooser.answer.clear();
        f.Click(QStringLiteral("CmdBrCopy"));
        QCOMPARE(f.prompt.messages, QStringList{"Copy Canceled"});
        QCOMPARE(f.chooser.starts, (QStringList{QString(), f.target.path() + QLatin1Char('/')}));
    }

    // Before any unit's pictures are known the Disk tab shows the program
    // folder: Copy ALL says there is nothing to copy and asks for no folder.
    void copyAllWithNothingToCopy()
    {
        DiskRig f;
        f.Unplugged();
        QVERIFY(f.Start());
        f.w->dialogs().folderAnswer = &f.chooser;
        f.w->TabClick(2);
        QCOMPARE(f.w->diskTab->DirPath(), QDir::cleanPath(f.folder()));
        f.chooser.answer = f.target.path();
        f.Click(QStringLiteral("CmdBrCopy"));
        QVERIFY(f.chooser.titles.isEmpty());
        QVERIFY2(f.w->statusLine->Message().contains(QStringLiteral("nothing to copy")), qPrintable(f.w->statusLine->Message()));
        QVERIFY(f.Copied(f.target.path()).isEmpty());
    }

    // The Disk tab opens the folder the pictures went to, also after the
    // unit has left; a serial number that could climb out of the folder is
    // never taken.
    void diskTabOpensSavedFolder_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::newRow("plain") << "35012345";
        QTest::newRow("slash") << "35/01234";
        QTest::newRow("dots") << "../../35";
    }
    void diskTabOpensSavedFolder()
    {
        QFETCH(QString, serial);
        UnitPagesRig f(SimModel::QV3, {1, 2}, {"--sim-serial", serial});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelAll"));
        f.Click(QStringLiteral("CmdCopy"));
        if (serial != QLatin1String("35012345")) {
            // A serial number of another form than the unit's eight digits is
            // nonsense: nothing is saved under it, inside or outside the folder.
            QVERIFY(f.w->unitTab->fetch().SavedPath.isEmpty());
            QVERIFY(QDir(f.folder()).entryList({QStringLiteral("SNo*")}, QDir::Dirs).isEmpty());
            QVERIFY(!QFileInfo::exists(QFileInfo(f.folder()).dir().filePath(QStringLiteral("35"))));
            return;
        }
        const QString saved = QFileInfo(f.w->unitTab->fetch().SavedPath).path();
        QCOMPARE(saved, f.folder() + QStringLiteral("/SNo") + PictureNames::SafeNameText(serial));
        QCOMPARE(QFileInfo(saved).canonicalPath(), QFileInfo(f.folder()).canonicalFilePath());
        f.w->TabClick(2);
        QCOMPARE(f.w->diskTab->DirPath(), QDir::cleanPath(saved));
        QCOMPARE(f.w->diskTab->File1->count(), 2);

        f.bus().Unplug();
        QTRY_VERIFY(!f.w->session().connected());
        f.w->TabClick(3);
        f.w->TabClick(2);
        QCOMPARE(f.w->diskTab->DirPath(), QDir::cleanPath(saved));
    }

    // The arrow keys show the picture they move to; Print prints it.
    void arrowKeysShowAndPrintHighlighted()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        QListWidget *files = f.w->diskTab->File1;
        f.ClickFile(0);
        files->setFocus();
        QTest::keyClick(files, Qt::Key_Down);
        QTest::keyClick(files, Qt::Key_Down);
        const DiskPictureName third(files->item(2)->text());
        QCOMPARE(f.w->diskTab->browser().FileName(), files->item(2)->text());
        QCOMPARE(f.Label(QStringLiteral("TxtBrNumber")), third.FileNumber());
        QVERIFY(f.w->diskTab->CmdBrPrint->isEnabled());
        f.print.output = f.target.filePath(QStringLiteral("page.pdf"));
        f.Click(QStringLiteral("CmdBrPrint"));
        QString error;
        const QList<PdfWord> words = PdfWords(f.print.output, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!FindPhrase(words, third.FileNumber()).isEmpty());
        QVERIFY(FindPhrase(words, DiskPictureName(files->item(0)->text()).FileNumber()).isEmpty());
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

        QCOMPARE(f.w->statusLine->Message(), QStringLiteral("4 of 4 pictures copied to %1 and verified.")
                                                 .arg(QDir::toNativeSeparators(f.target.path() + QLatin1Char('/'))));

        // A cancelled Select Dir empties the target; Copy Files then refuses.
        f.chooser.answer.clear();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        QVERIFY(dialog->txtTargetDir->text().isEmpty());
        QCOMPARE(f.prompt.messages.value(0), QStringLiteral("Copy Canceled"));
        QTest::mouseClick(dialog->cmdCopyFiles, Qt::LeftButton);
        QCOMPARE(f.prompt.messages.size(), 2);
    }

    // The range chosen with the mouse survives the folder chooser, which
    // hands the focus back through the main window; a folder whose pictures
    // changed meanwhile is listed again.
    void copySelectRangeSurvivesSelectDir()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        f.Click(QStringLiteral("CmdBrCopySpecial"));
        CopySelectDialog *dialog = f.w->diskTab->copyDialog();
        Choose(dialog->comStartFilename, 2);
        Choose(dialog->comEndTimeDate, 4);
        f.chooser.answer = f.target.path();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        ReturnThroughMainWindow(f, dialog);
        QCOMPARE(dialog->comStartFilename->currentIndex(), 2);
        QCOMPARE(dialog->comEndFilename->currentIndex(), 4);
        QCOMPARE(dialog->txtFiles->text(), QStringLiteral("3"));
        QVERIFY(dialog->cmdCopyFiles->isEnabled());
        QTest::mouseClick(dialog->cmdCopyFiles, Qt::LeftButton);
        QCOMPARE(f.Copied(f.target.path()), f.SavedFiles().mid(2, 3));

        // A new picture in the folder: coming back lists it, range cleared.
        QVERIFY(QFile::copy(f.PictureFolder() + QLatin1Char('/') + f.SavedFiles().first(),
                            f.PictureFolder() + QStringLiteral("/extra.jpg")));
        ReturnThroughMainWindow(f, dialog);
        QCOMPARE(dialog->comStartFilename->count(), 7);
        QCOMPARE(dialog->comStartFilename->currentIndex(), -1);
    }

    // The file list shows number, date, time and trigger instead of names
    // that all start alike; the name is the entry's tooltip, and a row
    // wider than the list puts its trigger on a second line: no row is cut
    // and none needs the list scrolled sideways.
    void fileListShowsColumns()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        QListWidget *files = f.w->diskTab->File1;
        QVERIFY(files->count() > 0);
        f.w->show();
        QStyleOptionViewItem option;
        option.widget = files;
        option.font = files->font();
        option.fontMetrics = files->fontMetrics();
        bool wrapped = false;
        for (int i = 0; i < files->count(); ++i) {
            const QString name = files->item(i)->text();
            const DiskPictureName read(name);
            QCOMPARE(files->item(i)->toolTip(), name);
            const QStringList columns = PictureFileColumns::Columns(name);
            QCOMPARE(columns, (QStringList{QString::number(read.FileNumber().toInt()), read.ImageDate(),
                                           read.ImageTime(), read.TriggerText()}));
            QVERIFY(!columns.join(QLatin1Char(' ')).contains(QStringLiteral("35012345")));
            const QSize hint = files->itemDelegate()->sizeHint(option, files->model()->index(i, 0));
            QVERIFY2(hint.width() <= files->viewport()->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(name).arg(hint.width()).arg(files->viewport()->width())));
            wrapped = wrapped || hint.height() >= 2 * files->fontMetrics().height();
        }
        QTRY_COMPARE(files->horizontalScrollBar()->maximum(), 0);
        // The longest trigger text does not fit beside the date and time in
        // the list's width: its rows take two lines.
        QVERIFY(wrapped);
        // A name the program did not write shows as it is.
        QVERIFY(PictureFileColumns::Columns(QStringLiteral("holiday.jpg")).isEmpty());
        QCOMPARE(PictureFileColumns::Spoken(QStringLiteral("holiday.jpg")), QStringLiteral("holiday.jpg"));
    }

    // Opening the drive list reads the media again: a stick put in after
    // the start is there to choose.
    void driveListReadAgainWhenOpened()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        DiskTab *disk = f.w->diskTab;
        const QString stick = QStringLiteral("/media/operator/STICK");
        QCOMPARE(disk->Drive1->findText(stick), -1);
        disk->browser().RootsSource = [stick] { return QStringList{QStringLiteral("/"), stick}; };
        QTest::mouseClick(disk->Drive1, Qt::LeftButton);
        disk->Drive1->hidePopup();
        QVERIFY(disk->Drive1->findText(stick) >= 0);
    }

    // The Tab key stops only where the operator can choose or type; the
    // destination box is labelled, and Close closes the dialog.
    void copySelectStopsLabelAndClose()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        f.Click(QStringLiteral("CmdBrCopySpecial"));
        CopySelectDialog *dialog = f.w->diskTab->copyDialog();
        QList<QWidget *> stops;
        for (QWidget *w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain())
            if (w->isVisibleTo(dialog) && (w->focusPolicy() & Qt::TabFocus))
                stops << w;
        QVERIFY(!stops.contains(dialog->txtSerial));
        QVERIFY(!stops.contains(dialog->txtFiles));
        for (QWidget *w : {static_cast<QWidget *>(dialog->comStartFilename), static_cast<QWidget *>(dialog->txtTargetDir),
                           static_cast<QWidget *>(dialog->Command1), static_cast<QWidget *>(dialog->CmdClose)})
            QVERIFY2(stops.contains(w), qPrintable(w->objectName()));
        // Shown values can still be selected and copied with the mouse.
        QVERIFY(dialog->txtSerial->focusPolicy() & Qt::ClickFocus);
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("LblTargetDir"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->buddy(), dialog->txtTargetDir);
        QVERIFY(!label->text().isEmpty());
        QTest::mouseClick(dialog->CmdClose, Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    }

    // A destination typed in enables Copy Files as Select Dir does.
    void copySelectTypedDestination()
    {
        DiskRig f;
        QVERIFY(f.SaveAll());
        f.Click(QStringLiteral("CmdBrCopySpecial"));
        CopySelectDialog *dialog = f.w->diskTab->copyDialog();
        Choose(dialog->comStartTimeDate, 0);
        Choose(dialog->comEndFilename, 1);
        QVERIFY(!dialog->cmdCopyFiles->isEnabled());
        dialog->txtTargetDir->setFocus();
        QTest::keyClicks(dialog->txtTargetDir, f.target.path());
        QVERIFY(dialog->cmdCopyFiles->isEnabled());
        QTest::mouseClick(dialog->cmdCopyFiles, Qt::LeftButton);
        QCOMPARE(f.Copied(f.target.path()), f.SavedFiles().mid(0, 2));
        QVERIFY(f.prompt.messages.isEmpty());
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
        if (!fromDisk) {
            // The unit's date and time rows carry its clock whole, in two parts.
            const QString clock = f.w->session().facts().clock->text;
            QVERIFY2(clock.size() == 17, qPrintable(clock));
            auto row = [&](double yCm) {
                QStringList texts;
                for (const PdfWord &w : words)
                    if (qAbs(w.box.top() - yCm * PointsPerCm) < 1 && w.box.left() > 7.5 * PointsPerCm)
                        texts << w.text;
                return texts.join(QLatin1Char(' '));
            };
            QCOMPARE(row(21), clock.section(QLatin1Char(' '), 0, 0));
            QCOMPARE(row(21.5), clock.section(QLatin1Char(' '), 1, 1));
        }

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
