#include "ArchiveServer.h"

#include "app/MainWindow.h"
#include "app/StatusLine.h"
#include "pictures/ui/DiskTab.h"
#include "tests/picturesui/UnitPagesRig.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

// The Disk tab's "Archive" against the real archive server: the unit
// folder shown goes to the bucket in the background, with its progress on
// the bar and the status line, and a verdict beside it.
class TestArchiveDiskTab : public QObject
{
    Q_OBJECT

    ArchiveServer m_server;
    bool m_ready = false;
    bool m_skip = false;
    QString m_why;

private Q_SLOTS:
    void initTestCase()
    {
        m_ready = m_server.Find(&m_why, &m_skip);
    }

    void init()
    {
        if (m_ready)
            return;
        if (m_skip)
            QSKIP(qPrintable(m_why));
        QFAIL(qPrintable(m_why));
    }

    void archiveButtonSendsTheShownFolder()
    {
        UnitPagesRig f(SimModel::ZK4500s, {1, 2, 6, 8}, {"--sim-serial", "35010010"});
        QVERIFY(f.Start());
        f.w->TabClick(1);
        f.Click(QStringLiteral("CmdFileSelAll"));
        f.Click(QStringLiteral("CmdCopy"));
        QCOMPARE(f.SavedFiles().size(), 4);
        f.w->TabClick(2);
        DiskTab *disk = f.w->diskTab;
        QVERIFY(disk->SetDirPath(f.PictureFolder()));

        // Before its first run the bar says what it is.
        QCOMPARE(disk->PrgArchive->text(), QStringLiteral("Not archived yet"));
        QTest::mouseClick(disk->CmdBrArchive, Qt::LeftButton);
        QVERIFY(!disk->CmdBrArchive->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(disk->CmdBrArchive->isEnabled(), 120000);
        QCOMPARE(disk->LblArchive->text(), QStringLiteral("Archived"));
        QCOMPARE(disk->PrgArchive->value(), 4);
        QCOMPARE(disk->PrgArchive->maximum(), 4);
        QCOMPARE(disk->PrgArchive->text(), QStringLiteral("4 of 4 pictures"));
        QCOMPARE(f.w->statusLine->Message(),
                 QStringLiteral("Archive: 4 pictures archived, 0 already archived, 0 refused, 0 failed"));

        // A picture changed on disk since its download: the verdict says so
        // and names it; the rest was archived before.
        const QString changed = f.PictureFolder() + QLatin1Char('/') + f.SavedFiles().at(2);
        QFile file(changed);
        QVERIFY(file.open(QIODevice::Append));
        file.write("edited");
        file.close();
        QTest::mouseClick(disk->CmdBrArchive, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(disk->CmdBrArchive->isEnabled(), 120000);
        QCOMPARE(disk->LblArchive->text(), QStringLiteral("NOT ARCHIVED"));
        QVERIFY2(disk->LblArchive->toolTip().contains(f.SavedFiles().at(2) + QStringLiteral(": MODIFIED")),
                 qPrintable(disk->LblArchive->toolTip()));
        QVERIFY(f.w->statusLine->Message().startsWith(
            QStringLiteral("Archive: 0 pictures archived, 3 already archived, 1 refused, 0 failed")));
        QVERIFY(QFile::exists(changed));
    }

    // Without settings the verdict tells what is missing; nothing hangs.
    void archiveWithoutEndpointIsTold()
    {
        const QByteArray endpoint = qgetenv("VIMBROLA_ARCHIVE_ENDPOINT");
        qunsetenv("VIMBROLA_ARCHIVE_ENDPOINT");
        UnitPagesRig f(SimModel::ZK4500s, {1}, {"--sim-serial", "35010011"});
        QVERIFY(f.Start());
        f.w->TabClick(2);
        DiskTab *disk = f.w->diskTab;
        QTest::mouseClick(disk->CmdBrArchive, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(disk->CmdBrArchive->isEnabled(), 30000);
        qputenv("VIMBROLA_ARCHIVE_ENDPOINT", endpoint);
        QCOMPARE(disk->LblArchive->text(), QStringLiteral("NOT ARCHIVED"));
        QVERIFY2(f.w->statusLine->Message().contains(QStringLiteral("no archive endpoint")),
                 qPrintable(f.w->statusLine->Message()));
    }
};

QTEST_MAIN(TestArchiveDiskTab)
#include "tst_archive_disktab.moc"
