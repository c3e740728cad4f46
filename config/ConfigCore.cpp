#include "config/ConfigCore.h"

ConfigCore::ConfigCore(UnitSession &session, Prompt &prompt, const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_exchange(session, m_records)
    , m_editor(m_records, m_exchange, session, prompt)
    , m_files(m_records, m_editor, m_fileList, session, prompt)
    , m_housekeeping(session, prompt)
{
    m_fileList.SetFolder(programFolder);
}

void ConfigCore::CmdReadUnitClick()
{
    m_records.CfgLoading = true;
    m_exchange.ReadUnitConfig();
    m_editor.TakeReadConfig(true);
    m_editor.ShowConfig();
    m_editor.UpdateCfgIndicator();
    // Clearing the selection clicks the list, which stays quiet while loading.
    m_fileList.ClearSelection();
    m_records.CfgLoading = false;
}

bool ConfigCore::CmdWriteUnitClick()
{
    const bool written = m_editor.WriteScreenToUnit();
    m_editor.UpdateCfgIndicator();
    return written;
}

void ConfigCore::ReadAndShow()
{
    m_exchange.ReadUnitConfig();
    // Before any unit has been read there is nothing to show: the grid keeps
    // its values instead of turning to zeros.
    if (m_records.UnitCfg.IsEmpty())
        return;
    TakeUnitConfig();
    m_editor.ShowConfig();
}

void ConfigCore::TakeUnitConfig()
{
    if (!m_records.UnitCfg.IsEmpty())
        m_editor.TakeReadConfig(false);
}
