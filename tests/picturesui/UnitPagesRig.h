#pragma once

#include "device/sim/SimBackend.h"
#include "device/sim/SimPictures.h"
#include "device/sim/SimUnit.h"
#include "tests/app/ShellFixture.h"

#include <QByteArray>
#include <QStringList>

class QTreeWidgetItem;
class QWidget;

// The main window on a simulated unit whose picture store the test sets up,
// with helpers to click through the Unit and Disk tabs.
struct UnitPagesRig : ShellFixture
{
    // Pictures with these trigger codes, file numbers 1, 2, ...
    UnitPagesRig(SimModel model, const QList<int> &triggers, const QStringList &simArgs = {});

    SimPictures &store() { return *unit().Module<SimPictures>(); }
    const SimPictures::Picture &Stored(int fileNumber) { return *store().Find(fileNumber); }

    // Clicks a button of the window by its control name.
    void Click(const QString &name);
    // Clicks row `row` of ListView1.
    void ClickRow(int row);
    QTreeWidgetItem *Row(int row);
    QString Label(const QString &name) const;
    QStringList SelectedTriggers();
    // The saved pictures of the connected unit.
    QString PictureFolder() const;
    QStringList SavedFiles() const;
    static QByteArray Read(const QString &path);
};
