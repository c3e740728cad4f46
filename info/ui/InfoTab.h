#pragma once

#include "info/UnitInfo.h"
#include "info/UpdateInfo.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class UnitSession;
class QLabel;
class QLineEdit;

// The Information tab: what the unit reports about itself, in eleven
// read-only boxes under three headings. It keeps the unit's readout, which
// the other tabs read (serial number, taxi number, user text, firmware
// version), and the unit's side of the Update tab.
class InfoTab : public QWidget
{
    Q_OBJECT
public:
    explicit InfoTab(UnitSession &session, QWidget *parent = nullptr);

    UnitSession &session() const { return m_session; }
    UnitInfo &unitInfo() { return m_info; }
    UpdateInfo &updateInfo() { return m_update; }

    void ReadUnitInfo();
    void ReadUpdateInfo();

    // The boxes emptied on every arrival and removal of a unit.
    void ClearBoxes();
    QLineEdit *Box(const QString &name) const;

    static const QStringList &BoxNames();

    // The difference between the unit's clock and the workstation's.
    QLabel *LblClockDrift = nullptr;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

private:
    void ShowInfo();
    void TakeBoxText(const QString &name, const QString &text);

    UnitSession &m_session;
    UnitInfo m_info;
    UpdateInfo m_update;
    bool m_showing = false;
};
