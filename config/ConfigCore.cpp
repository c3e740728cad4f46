#include "config/ConfigCore.h"

#include "device/UnitSession.h"

ConfigCore::ConfigCore(UnitSession &session, Prompt &prompt, const QString &programFolder, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_exchange(session, m_records)
    , m_editor(m_records, m_exchange, session, prompt)
    , m_files(m_records, m_editor, m_fileList, session, prompt)
    , m_housekeeping(session, prompt)
{
    m_fileList.SetFolder(programFolder);
    // Edits made for one unit are never kept for, or offered to, the next
    // one: its configuration is read and shown afresh.
    connect(&session, &UnitSession::UnitArriving, this, [this] { m_editor.ForgetEdits(); });
}

void ConfigCore::CmdReadUnitClick()
{
    m_session.Run(QStringLiteral("CmdReadUnit"), [this] {
        m_records.CfgLoading = true;
        m_exchange.ReadUnitConfig();
        m_editor.TakeReadConfig(true);
        m_editor.UpdateCfgIndicator();
        // Clearing the selection clicks the list, which stays quiet while loading.
        m_fileList.ClearSelection();
        m_records.CfgLoading = false;
    });
}

bool ConfigCore::CmdWriteUnitClick()
{
    bool written = false;
    m_session.Run(QStringLiteral("CmdWriteUnit"), [this, &written] {
        written = m_editor.WriteScreenToUnit();
        m_editor.UpdateCfgIndicator();
    });
    return written;
}

void ConfigCore::ReadAndShow(bool keepUnsentEdits)
{
    m_session.Run(QStringLiteral("ReadUnitConfig"), [this, keepUnsentEdits] {
        m_exchange.ReadUnitConfig();
        m_editor.TakeReadConfig(false, keepUnsentEdits);
        m_editor.UpdateCfgIndicator();
    });
}

void ConfigCore::LeavingTab()
{
    m_session.Run(QStringLiteral("OfferUnsentConfig"), [this] { m_editor.OfferUnsentConfig(); });
}
