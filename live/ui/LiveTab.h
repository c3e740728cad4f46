#pragma once

#include <QWidget>

class DeviceLink;
class QLabel;
class QPushButton;

// The Live Images tab: the live picture with its histogram and the video
// converter's register panel.
class LiveTab : public QWidget
{
    Q_OBJECT
public:
    explicit LiveTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    void ReadVideoRegisters() {}  // filled by the live image subsystem

    // Live loop state the main window reads and clears.
    bool LiveRunning = false;
    bool LiveLoopBusy = false;
    bool LiveChecked = false;

    // The controls shown only in test mode.
    static const QStringList &EngineeringNames();

    QPushButton *CmdGetPic = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *PicHistogram = nullptr;
    QLabel *TxtInfo1 = nullptr;

private:
    DeviceLink &m_link;
};
