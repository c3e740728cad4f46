/*
 * Looks up three controls by object name under the page and wires each one that is present to the
 * housekeeping unit; a control that is not found is skipped without error. Clicks go to the unit's
 * command slots, and the unit's change signals come back to set the USB store button's caption and
 * the card format box's background colour.
 */
#include "config/ui/TestTabHousekeeping.h"

#include "config/UnitHousekeeping.h"
#include "resources/FormKit.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

void BindTestTabHousekeeping(UnitHousekeeping &housekeeping, QWidget *page)
{
    if (auto *store = page->findChild<QPushButton *>(QStringLiteral("CmdUSBStore"))) {
        QObject::connect(store, &QPushButton::clicked, &housekeeping, &UnitHousekeeping::CmdUSBStoreClick);
        // The caption is the switch's state: it follows the command's own captions only.
        auto shown = std::make_shared<QString>(housekeeping.CmdUSBStoreCaption());
        // The lambda keeps the caption it last set in a shared string, so a CaptionsChanged that
        // leaves this caption unchanged does not rewrite the text. Passing store as the context
        // ends the connection when the button is destroyed.
        QObject::connect(&housekeeping, &UnitHousekeeping::CaptionsChanged, store, [&housekeeping, store, shown] {
            if (housekeeping.CmdUSBStoreCaption() == *shown)
                return;
            *shown = housekeeping.CmdUSBStoreCaption();
            store->setText(*shown);
        });
    }
    if (auto *storePic = page->findChild<QPushButton *>(QStringLiteral("CmdStorePic")))
        QObject::connect(storePic, &QPushButton::clicked, &housekeeping, &UnitHousekeeping::CmdStorePicClick);
    if (auto *cardFormat = page->findChild<QLineEdit *>(QStringLiteral("tstCardFormat")))
        QObject::connect(&housekeeping, &UnitHousekeeping::CardFormatChanged, cardFormat, [&housekeeping, cardFormat] {
            FormKit::SetBackColor(cardFormat, housekeeping.CardFormatColor());
        });
}
