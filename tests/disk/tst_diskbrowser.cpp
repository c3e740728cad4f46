/*
 * Tests the disk browser and the drive list. A unit folder holds one good picture, one damaged
 * picture under a valid saved name, and a text file. The browser tests choose files and folders
 * and check the labels, image, print state and the listed files. The label text is taken from the
 * saved name's fields even when the image cannot be loaded. The drive tests check root listing,
 * which mount points count as user media, where the folder chooser starts, and which drive a path
 * belongs to.
 */
#include "pictures/disk/DiskBrowser.h"
#include "pictures/disk/DriveList.h"
#include "resources/BrandArt.h"
#include "tests/disk/DiskFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDiskBrowser : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;
    QString m_unitFolder;
    QString m_picture;
    QString m_damaged;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        m_unitFolder = m_program.filePath("SNo36001234");
        QVERIFY(QDir().mkpath(m_unitFolder));
        QVERIFY(QDir().mkpath(m_program.filePath("empty")));
        m_picture = SavedName("36001234", "00000017", "20240315", "14320599", "6", "TX-42", "Night shift");
        m_damaged = SavedName("36001234", "00000018", "20240316", "08000000", "2", "TX-43", "Day shift");
        QVERIFY(WriteFile(m_unitFolder + '/' + m_picture, SavedPictureBytes(Qt::red)));
        // One hundred 'x' bytes under a valid name: the name parses, but the image does not load.
        QVERIFY(WriteFile(m_unitFolder + '/' + m_damaged, QByteArray(100, 'x')));
        // Not a picture, so it never appears in Files().
        QVERIFY(WriteFile(m_unitFolder + "/notes.txt", "not a picture"));
    }

    void listsOnlyPictures()
    {
        DiskBrowser b;
        QVERIFY(b.SetDirPath(m_unitFolder));
        // Files come in name order, and 00000017 sorts before 00000018.
        QCOMPARE(b.Files(), QStringList({m_picture, m_damaged}));
        QCOMPARE(b.FileName(), QString());
        QVERIFY(!b.PrintEnabled());
    }

    void showsPictureAndLabels()
    {
        DiskBrowser b;
        b.SetDirPath(m_unitFolder);
        QSignalSpy shown(&b, &DiskBrowser::shown);
        b.ChooseFile(m_picture);
        QCOMPARE(shown.count(), 1);
        QVERIFY(b.PictureShown());
        QVERIFY(b.PrintEnabled());
        QCOMPARE(b.Image2().size(), QSize(64, 48));
        QCOMPARE(b.TxtBrNumber, QString("00000017"));
        QCOMPARE(b.TxtBrDate, QString("2024/03/15"));
        // The saved time 14320599 shows only its first six digits, as 14:32:05.
        QCOMPARE(b.TxtBrTime, QString("14:32:05"));
        // The trigger field "6" is expected to show as "Door Close"; "2" is expected later as
        // "Emergency Button".
        QCOMPARE(b.txtBrTrigType, QString("Door Close"));
        QCOMPARE(b.txtBRSerialNumber, QString("36001234"));
        // Taxi and user labels keep the 20-character padding from the name.
        QCOMPARE(b.txtBRTaxiNumber, QString("TX-42").leftJustified(20));
        QCOMPARE(b.txtBRUserString, QString("Night shift").leftJustified(20));
    }

    // A damaged picture still shows its data, but cannot be printed.
    void damagedPictureKeepsLabels()
    {
        DiskBrowser b;
        b.SetDirPath(m_unitFolder);
        b.ChooseFile(m_picture);
        // Choosing the damaged file after a good one must drop the good image, not keep it.
        b.ChooseFile(m_damaged);
        QVERIFY(!b.PictureShown());
        QVERIFY(!b.PrintEnabled());
        QCOMPARE(b.Image2(), BrandArt::Splash());
        QCOMPARE(b.TxtBrNumber, QString("00000018"));
        QCOMPARE(b.txtBrTrigType, QString("Emergency Button"));
        QCOMPARE(b.txtBRTaxiNumber, QString("TX-43").leftJustified(20));
    }

    void vanishedFileCannotBePrinted()
    {
        DiskBrowser b;
        b.SetDirPath(m_unitFolder);
        b.ChooseFile("36001234 gone.jpg");
        QVERIFY(!b.PrintEnabled());
        // The second blank-separated field of the name fills the number label, even though the
        // file does not exist.
        QCOMPARE(b.TxtBrNumber, QString("gone.jpg"));
    }

    void pathInNameIsNotFollowed()
    {
        DiskBrowser b;
        b.SetDirPath(m_program.filePath("empty"));
        // The name would reach a real picture through "..", so showing nothing proves path parts
        // are not followed.
        b.ChooseFile("../SNo36001234/" + m_picture);
        QVERIFY(!b.PictureShown());
    }

    void folderChangeClearsTheLabels_data()
    {
        QTest::addColumn<bool>("byDrive");
        QTest::newRow("folder change") << false;
        QTest::newRow("drive change") << true;
    }
    // Under the default picture no label keeps the previous picture's
    // data, where it would read as the new folder's.
    void folderChangeClearsTheLabels()
    {
        QFETCH(bool, byDrive);
        DiskBrowser b;
        b.SetDirPath(m_unitFolder);
        b.ChooseFile(m_picture);
        QVERIFY(b.PrintEnabled());
        // Either way of changing to the empty folder must clear every label, the hash state and
        // the image.
        QVERIFY(byDrive ? b.SetDrive(m_program.filePath("empty")) : b.SetDirPath(m_program.filePath("empty")));
        QVERIFY(b.Files().isEmpty());
        for (const QString &label : {b.TxtBrNumber, b.TxtBrTime, b.TxtBrDate, b.txtBrTrigType, b.txtBRSerialNumber,
                                     b.txtBRTaxiNumber, b.txtBRUserString, b.LblHashState})
            QCOMPARE(label, QString());
        QCOMPARE(b.Image2(), BrandArt::Splash());
        QVERIFY(!b.PrintEnabled());
    }

    void unreadableFolderIsIgnored()
    {
        DiskBrowser b;
        b.SetDirPath(m_unitFolder);
        b.ChooseFile(m_picture);
        // A missing folder is refused and the browser keeps its folder, files and printable
        // picture.
        QVERIFY(!b.SetDirPath(m_program.filePath("missing")));
        QVERIFY(!b.SetDrive(m_program.filePath("missing")));
        QCOMPARE(b.DirPath(), QDir::cleanPath(m_unitFolder));
        QCOMPARE(b.Files().size(), 2);
        QVERIFY(b.PrintEnabled());
    }

    void diskTabFolder_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("folder");
        QTest::newRow("unit with pictures") << "36001234" << "SNo36001234";
        // Both spellings of "No USB" mean no unit, so the program folder itself is shown.
        QTest::newRow("no unit") << "No USB" << "";
        QTest::newRow("no unit, upper case") << "NO USB" << "";
        QTest::newRow("empty box") << "" << "";
        QTest::newRow("unit never downloaded") << "36009999" << "";
        // A serial holding a path part is not used to build a folder name.
        QTest::newRow("serial with a path") << "../SNo36001234" << "";
    }
    void diskTabFolder()
    {
        QFETCH(QString, serial);
        QFETCH(QString, folder);
        DiskBrowser b;
        b.SetDirPath(m_unitFolder);
        b.ChooseFile(m_picture);
        const QString expected = QDir::cleanPath(folder.isEmpty() ? m_program.path() : m_program.filePath(folder));
        // PointAtUnitFolder returns the folder it moved to, either "SNo" + serial under the
        // program path, if that folder exists, or the program path itself.
        QCOMPARE(QDir::cleanPath(b.PointAtUnitFolder(m_program.path(), serial)), expected);
        QCOMPARE(b.DirPath(), expected);
        // Moving to any folder clears the chosen file, so printing is off.
        QVERIFY(!b.PrintEnabled());
        QCOMPARE(b.FileName(), QString());
        QVERIFY(!b.Drive().isEmpty());
        QCOMPARE(b.Files().size(), folder.isEmpty() ? 0 : 2);
    }

    void drives()
    {
        QStringList roots = DriveList::Roots();
        QCOMPARE(roots.first(), QString("/"));
        QVERIFY(roots.contains(QDir::cleanPath(QDir::homePath())));
        // removeDuplicates returns the number removed, so 0 means each root appears once.
        QCOMPARE(roots.removeDuplicates(), 0);
    }

    void userMedium_data()
    {
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<bool>("medium");
        // Mount points below a media or mnt folder count as user media; the media folder itself
        // and system mounts do not.
        QTest::newRow("stick") << "/media/anna/STICK" << true;
        QTest::newRow("udisks") << "/run/media/anna/CARD" << true;
        QTest::newRow("mnt") << "/mnt/usb" << true;
        QTest::newRow("media itself") << "/media/" << false;
        QTest::newRow("boot") << "/boot/efi" << false;
        QTest::newRow("proc") << "/proc" << false;
        QTest::newRow("runtime") << "/run/user/1000" << false;
    }
    void userMedium()
    {
        QFETCH(QString, mountPoint);
        QTEST(DriveList::IsUserMedium(mountPoint), "medium");
    }

    // A medium mounted while the program runs appears in the drive list
    // without a restart, and leaves it when it goes.
    void mediumMountedLaterAppears()
    {
        QTemporaryDir media;
        QVERIFY(media.isValid());
        QStringList mounted;
        DiskBrowser b;
        // The lambda reads the test's list by reference, so changing that list changes the roots
        // the browser sees.
        b.RootsSource = [&mounted] { return QStringList{"/"} + mounted; };
        b.WatchMedia({media.path()});
        b.RefreshDrives();
        QCOMPARE(b.Drives(), QStringList{"/"});
        QSignalSpy spy(&b, &DiskBrowser::drivesChanged);
        const QString stick = media.filePath("STICK");
        // The list is updated before the folder appears, so the watcher's refresh already finds
        // the stick.
        mounted << stick;
        QVERIFY(QDir().mkpath(stick));
        // QTRY_VERIFY keeps the event loop running until the watcher's change has been handled or
        // the timeout ends.
        QTRY_VERIFY(b.Drives().contains(stick));
        QVERIFY(spy.count() > 0);
        mounted.clear();
        QVERIFY(QDir(stick).removeRecursively());
        QTRY_VERIFY(!b.Drives().contains(stick));
    }

    void chooserStart()
    {
        QTemporaryDir dir;
        const QString media = dir.filePath("media/anna");
        const QString last = dir.filePath("last");
        QVERIFY(QDir().mkpath(media) && QDir().mkpath(last));
        // The first place is never created, so the first existing place is the media folder.
        const QStringList places{dir.filePath("run/media/anna"), media};
        QCOMPARE(DriveList::ChooserStart(last, places), QDir::cleanPath(last));
        // A last folder gone (the stick taken out) opens at the media.
        QCOMPARE(DriveList::ChooserStart(dir.filePath("gone"), places), QDir::cleanPath(media));
        QCOMPARE(DriveList::ChooserStart(QString(), places), QDir::cleanPath(media));
        // With no last folder and no existing place, the chooser starts at home.
        QCOMPARE(DriveList::ChooserStart(QString(), {dir.filePath("none")}), QDir::homePath());
        QVERIFY(DriveList::MediaPlaces().first().startsWith("/media/") || DriveList::MediaPlaces().first() == "/media");
    }

    void rootOf()
    {
        const QStringList roots{"/", "/home/anna", "/media/anna/STICK"};
        QCOMPARE(DriveList::RootOf("/home/anna/Vimbrola/SNo1", roots), QString("/home/anna"));
        QCOMPARE(DriveList::RootOf("/media/anna/STICK", roots), QString("/media/anna/STICK"));
        // Matching is by whole path component, so STICKER does not fall under STICK and only "/"
        // holds it.
        QCOMPARE(DriveList::RootOf("/media/anna/STICKER", roots), QString("/"));
        // A path under none of the roots gives an empty string.
        QCOMPARE(DriveList::RootOf("/etc", {"/home/anna"}), QString());
    }
};

// Creates the application object for the GUI-enabled test run.
QTEST_MAIN(TestDiskBrowser)
#include "tst_diskbrowser.moc"
