#pragma once

#include "config/ConfigEditor.h"
#include "config/ConfigExchange.h"
#include "config/ConfigFiles.h"
#include "config/ConfigRecords.h"
#include "config/FileLstConfig.h"
#include "config/UnitHousekeeping.h"
#include "device/UnitSession.h"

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

    // "Read From Unit" and "Write To Unit", each an operation of the unit's
    // session. False when the unit did not confirm the write (the operator
    // was told), or when the write waits its turn behind another operation.
    void CmdReadUnitClick();
    bool CmdWriteUnitClick();

    // The Configuration tab was selected (the screen takes what is read), or
    // the window became active (keepUnsentEdits: edits not yet sent stay on
    // screen and the indicator compares them with what was read).
    void ReadAndShow(bool keepUnsentEdits = false);
    // The Configuration tab is being left for another tab, the unit is being
    // switched off, or the window closes while the tab is shown: the
    // question about unsent edits is asked now, before anything changes.
    void LeavingTab();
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
