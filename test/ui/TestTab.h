#pragma once

#include <QWidget>

class DeviceLink;
class QLineEdit;
class QListWidget;
class QPushButton;

// The Test tab: factory tests, commissioning, the engineering command line,
// and the boot-file choice for a ZK4500s waiting in its boot loader.
class TestTab : public QWidget
{
    Q_OBJECT
public:
    explicit TestTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    // The boot files of the program folder ("usb_boot_*.bin").
    void RefreshBootFiles();
    // The twelve test buttons, the lamps and the trigger boxes back to neutral.
    void ResetTestColours();

    static const QStringList &TestButtonNames();
    // The controls shown only in test mode.
    static const QStringList &EngineeringNames();

    QListWidget *fllstusbboot = nullptr;
    QPushButton *cmdSelusbboot = nullptr;
    QPushButton *CmdDebug = nullptr;
    QPushButton *CmdShowPrint = nullptr;
    QPushButton *CmdUSBStore = nullptr;
    QLineEdit *tstProgState = nullptr;
    QLineEdit *tstCardFormat = nullptr;

private:
    void ShowBootChoiceColour();
    void SelectBootFileClick();

    DeviceLink &m_link;
};
