#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The line under the tabs that tells the operator what the program is
// waiting for and why something did not happen: no unit found, a boot
// loader waiting for its boot file, a picture that could not be fetched, a
// live picture that cannot be shown. While the unit is busy with a longer
// exchange its left part says with what.
class StatusLine : public QWidget
{
    Q_OBJECT
public:
    explicit StatusLine(QWidget *parent = nullptr);

    // The height the line needs in the window's font: two lines of text.
    int HeightHint() const;

    QString Message() const;
    bool Busy() const { return m_busy; }
    QString BusyText() const;

    // The operator went to something else (another tab): a message about
    // what was there leaves; one about the unit's connection stays.
    void TopicChanged();
    // A message that stays until Release(), whatever else wants the line:
    // the boot loader's instruction until its boot file is sent.
    void Hold(const QString &text);
    void Release();
    bool Held() const { return m_held; }
    // A button beside the message that takes the operator to what it is
    // about (the folder pictures were saved in); it leaves with the message.
    void Offer(const QString &caption, const QString &toolTip, std::function<void()> act);
    QPushButton *ActionButton() const { return m_action; }

public Q_SLOTS:
    // The latest message replaces the one before; an empty text clears it.
    void ShowMessage(const QString &text);
    // A message about the unit's connection (no unit found, the unit left):
    // it stays over tab changes until something newer replaces it.
    void ShowLasting(const QString &text);
    // The unit is busy with what (or no longer busy).
    void SetBusy(bool busy, const QString &what);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Arrange();
    void SetText(const QString &text);

    QLabel *m_busyLabel = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_action = nullptr;
    std::function<void()> m_act;
    bool m_busy = false;
    bool m_lasting = false;
    bool m_held = false;
};
