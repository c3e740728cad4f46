#pragma once

#include "config/ConfigEditor.h"
#include "config/ConfigExchange.h"
#include "config/ConfigFiles.h"
#include "config/ConfigRecords.h"
#include "config/FileLstConfig.h"
#include "config/UnitHousekeeping.h"

#include <QObject>

class UnitSession;
class Prompt;

// Everything of the unit configuration subsystem that the main window keeps,
// wired together: the records, the exchange with the unit, the editor, the
// file list and file operations, and the housekeeping commands. The window,
// the command-line tool and the tests each make one.
class ConfigCore : public QObject
{
    Q_OBJECT
public:
    ConfigCore(UnitSession &session, Prompt &prompt, const QString &programFolder, QObject *parent = nullptr);

    ConfigRecords &records() { return m_records; }
    ConfigExchange &exchange() { return m_exchange; }
    ConfigEditor &editor() { return m_editor; }
    FileLstConfig &fileList() { return m_fileList; }
    ConfigFiles &files() { return m_files; }
    UnitHousekeeping &housekeeping() { return m_housekeeping; }

    // "Read From Unit" and "Write To Unit".
    void CmdReadUnitClick();
    // False when the unit did not confirm the write (the operator was told).
    bool CmdWriteUnitClick();

    // The window became active, or the Configuration tab was selected: the
    // unit's configuration is read and shown.
    void ReadAndShow();
    // After a read nobody asked for: the screen takes the unit's values when
    // there are any and the unit answered every part.
    void TakeUnitConfig();
    // The Configuration tab was left for another tab, the unit is being
    // switched off, or the window closes while the tab is shown.
    void LeavingTab() { m_editor.OfferUnsentConfig(); }
    // The end of every tab change.
    void TabChangeFinished() { m_editor.UpdateCfgIndicator(); }

private:
    UnitSession &m_session;
    ConfigRecords m_records;
    ConfigExchange m_exchange;
    FileLstConfig m_fileList;
    ConfigEditor m_editor;
    ConfigFiles m_files;
    UnitHousekeeping m_housekeeping;
};
