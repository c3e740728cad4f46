/*
 * Builds the test window on a simulated unit and fills the unit's picture store with one picture
 * per given trigger code. It then offers helpers that click named buttons and list rows, read
 * labels and the selected trigger texts, and find the folder and files where pictures were saved.
 */
#include "tests/picturesui/UnitPagesRig.h"

#include "app/MainWindow.h"
#include "info/ui/InfoTab.h"
#include "pictures/ui/UnitTab.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

UnitPagesRig::UnitPagesRig(SimModel model, const QList<int> &triggers, const QStringList &simArgs)
    : ShellFixture(model, QStringList{"--sim-pictures", QString::number(triggers.size())} + simArgs)
{
    // Pictures are spaced 97 seconds apart from a fixed start, so the third (i=2) is taken at
    // 14:35:19 with hundredths 12 and size 4400.
    const QDateTime start(QDate(2024, 3, 15), QTime(14, 32, 5));
    auto &pictures = store().pictures;
    // The store is cleared so that only the given triggers exist, with file numbers 1 to n
    // matching the --sim-pictures count.
    pictures.clear();
    for (int i = 0; i < triggers.size(); ++i) {
        SimPictures::Picture p;
        p.fileNumber = i + 1;
        p.taken = start.addSecs(97 * i);
        p.hundredths = 10 + i;
        p.trigger = triggers.at(i);
        p.size = 3000 + 700 * i;
        pictures.push_back(p);
    }
}

void UnitPagesRig::Click(const QString &name)
{
    auto *button = w->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    // A hidden or disabled button fails the test instead of being clicked, because an operator
    // could not click it either.
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

QTreeWidgetItem *UnitPagesRig::Row(int row)
{
    return w->unitTab->ListView1->topLevelItem(row);
}

void UnitPagesRig::ClickRow(int row)
{
    QTreeWidget *list = w->unitTab->ListView1;
    // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on the
    // row.
    list->scrollToItem(Row(row));
    const QRect r = list->visualItemRect(Row(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

QString UnitPagesRig::Label(const QString &name) const
{
    auto *label = w->findChild<QLabel *>(name);
    // A missing label gives "<no name>", so a comparison fails with a readable value.
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

QStringList UnitPagesRig::SelectedTriggers()
{
    QStringList list;
    for (int i = 0; i < w->unitTab->ListView1->topLevelItemCount(); ++i)
        if (Row(i)->isSelected())
            list << Row(i)->text(3);
    return list;
}

QString UnitPagesRig::PictureFolder() const
{
    return folder() + QStringLiteral("/SNo") + w->infoTab->Box(QStringLiteral("TxtSerNO"))->text();
}

QStringList UnitPagesRig::SavedFiles() const
{
    return QDir(PictureFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
}

QByteArray UnitPagesRig::Read(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
