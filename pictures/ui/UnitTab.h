#pragma once

#include <QWidget>

class DeviceLink;
class QImage;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// The Unit tab: the unit's picture list with its selection buttons, the
// download progress and the picture shown with its data.
class UnitTab : public QWidget
{
    Q_OBJECT
public:
    explicit UnitTab(DeviceLink &link, QWidget *parent = nullptr);

    DeviceLink &link() const { return m_link; }

    // Operations the main window calls at its load and on a tab change.
    void InitListView() {}          // filled by the pictures subsystem
    void ReadPictureDirectory() {}  // filled by the pictures subsystem

    // Shown in every picture area before a picture is chosen.
    void ShowSplash(const QImage &splash);

    // State shared with the main window.
    bool AnimateDownload = true;
    bool StopRequest = false;
    bool ListReady = false;
    bool PictureBusy = false;

    QTreeWidget *ListView1 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *TxtFileNumFiles = nullptr;
    QLineEdit *TxtFileNumProtFiles = nullptr;
    QPushButton *CmdCopy = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdAnimate = nullptr;
    QPushButton *CmdGetPicStop = nullptr;
    QProgressBar *ProgPicDwnld = nullptr;

private:
    DeviceLink &m_link;
};
