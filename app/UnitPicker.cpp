#include "app/UnitPicker.h"

#include "device/UnitSession.h"
#include "device/UsbBackend.h"
#include "resources/StringTable.h"

#include <algorithm>

UnitPicker::UnitPicker(UsbBackend &backend, UnitSession &session, QWidget *parent)
    : QComboBox(parent)
    , m_backend(backend)
    , m_session(session)
{
    setAccessibleName(Txt(347));
    setToolTip(Txt(348));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    hide();
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString place = itemData(index).toString();
        if (!m_filling && !place.isEmpty() && place != m_session.facts().place)
            Q_EMIT Picked(place);
    });
}

void UnitPicker::Refresh()
{
    const QList<AttachedUnit> units = m_backend.Units();
    const UnitFacts &current = m_session.facts();
    const QString chosen = !current.place.isEmpty() ? current.place : m_backend.selectedPlace();
    // With another unit beside it, the unit worked with is held by its
    // place: coming back after a restart, it must not be mistaken for the
    // first unit found.
    if (units.size() > 1 && m_backend.selectedPlace().isEmpty() && !current.place.isEmpty())
        m_backend.SelectUnit(current.place);
    // A place left empty forgets its unit: another plugged in there is
    // another unit.
    for (auto it = m_told.begin(); it != m_told.end();) {
        const bool stays = std::any_of(units.begin(), units.end(),
                                       [&](const AttachedUnit &unit) { return unit.place == it.key(); });
        it = stays ? std::next(it) : m_told.erase(it);
    }
    if (m_session.connected() && !current.place.isEmpty() && current.serial)
        m_told.insert(current.place, *current.serial);
    m_filling = true;
    clear();
    int selected = -1;
    bool other = false;
    for (const AttachedUnit &unit : units) {
        const bool worked = unit.place == current.place && m_session.connected();
        other = other || !worked;
        // The unit worked with has told its number; others may carry it in
        // their USB descriptor.
        QString serial = unit.usbSerial.isEmpty() ? m_told.value(unit.place) : unit.usbSerial;
        if (unit.place == current.place && current.serial)
            serial = *current.serial;
        const QString model = AttachedUnit::ModelName(unit.mode);
        QString text;
        if (!serial.isEmpty())
            text = Txt(531).arg(model, serial, unit.place);
        else if (unit.place == current.place && current.serialNotSet)
            text = Txt(532).arg(model, unit.place);
        else
            text = Txt(533).arg(model, unit.place);
        addItem(text, unit.place);
        if (unit.place == chosen)
            selected = count() - 1;
    }
    setCurrentIndex(selected);
    m_filling = false;
    // Shown while another unit than the one worked with is attached, also
    // after that one has left: the others stay reachable.
    setVisible(other);
    if (m_label)
        m_label->setVisible(other);
}
