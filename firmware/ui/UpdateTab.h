#pragma once

#include <QWidget>

class DeviceLink;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

// The Update tab: the firmware files of the program folder, their versions
// and checksums beside the unit's, and the programming buttons.
class UpdateTab : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    void ReadUpdateInfo() {}    // filled by the information subsystem
    void FillFirmwareList() {}  // filled by the firmware subsystem

    // The two groups of boxes: one per unit family.
    static const QStringList &Zk4500Names();
    static const QStringList &Qv3Names();

    QListWidget *LstFirmware = nullptr;
    QPushButton *CmdLoadSel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLineEdit *txtProgState = nullptr;

private:
    QLineEdit *Display(const QString &name, double left, double top);

    DeviceLink &m_link;
};
