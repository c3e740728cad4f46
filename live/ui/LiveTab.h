#pragma once

#include <QWidget>
#include <array>

class UnitSession;
class LiveView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class VideoRegisterPanel;

// The Live Images tab: the live picture with its histogram and the video
// converter's register panel. The tab owns the panel and the live loop and
// keeps its controls in step with them both ways.
class LiveTab : public QWidget
{
    Q_OBJECT
public:
    explicit LiveTab(UnitSession &session, QWidget *parent = nullptr);

    UnitSession &session() const { return m_session; }

    VideoRegisterPanel &panel() const { return *m_panel; }
    // The live loop and its flags (LiveRunning, LiveLoopBusy, LiveChecked).
    LiveView &view() const { return *m_view; }

    void ReadVideoRegisters();

    // The controls shown only in test mode.
    static const QStringList &EngineeringNames();

    QPushButton *CmdGetPic = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *PicHistogram = nullptr;
    QLabel *TxtInfo1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void Bind();
    void BindBank(int bank);
    // Controls from the panel, with their own signals held back.
    void Refresh();
    void ShowPicture();

    UnitSession &m_session;
    VideoRegisterPanel *m_panel = nullptr;
    LiveView *m_view = nullptr;
    QSlider *m_bright = nullptr;
    QSlider *m_contrast = nullptr;
    QLineEdit *m_brightBox = nullptr;
    QLineEdit *m_contrastBox = nullptr;
    std::array<QLineEdit *, 4> m_portBox{};
    std::array<std::array<QCheckBox *, 8>, 4> m_ticks{};  // by bank, then bit
};
