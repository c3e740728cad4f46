#pragma once

#include <QComboBox>
#include <QHash>

class UnitSession;
class UsbBackend;

// Beside the USB status box: the units on the bus, by bus place and, where
// known, serial number, shown only while more than one is attached. The
// operator's pick is reported; the window moves its session to that unit.
class UnitPicker : public QComboBox
{
    Q_OBJECT
public:
    UnitPicker(UsbBackend &backend, UnitSession &session, QWidget *parent = nullptr);

    // Reads the bus again; the unit worked with stays selected.
    void Refresh();
    // The label that names the list; shown and hidden with it.
    void SetLabel(QWidget *label) { m_label = label; }

Q_SIGNALS:
    void Picked(const QString &place);

private:
    UsbBackend &m_backend;
    UnitSession &m_session;
    bool m_filling = false;
    QWidget *m_label = nullptr;
    // Serial numbers the units told while they were worked with, by bus
    // place, for as long as they stay on it: a unit switched away from is
    // still named by its number.
    QHash<QString, QString> m_told;
};
