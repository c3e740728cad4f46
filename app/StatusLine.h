#pragma once

#include <QWidget>

class QLabel;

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
    bool m_busy = false;
    bool m_lasting = false;
    bool m_held = false;
};
