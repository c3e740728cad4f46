#pragma once

#include <QWidget>

class DeviceLink;
class QLineEdit;

// The Information tab: what the unit reports about itself, in eleven
// read-only boxes under three headings.
class InfoTab : public QWidget
{
    Q_OBJECT
public:
    explicit InfoTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    void ReadUnitInfo() {}  // filled by the information subsystem

    // The boxes emptied on every arrival and removal of a unit.
    void ClearBoxes();
    QLineEdit *Box(const QString &name) const;

    static const QStringList &BoxNames();

private:
    DeviceLink &m_link;
};
