#include "config/ConfigCore.h"

#include "device/UnitSession.h"
#include "resources/StringTable.h"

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
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("CmdReadUnit"), Txt(406), [this] {
        m_records.CfgLoading = true;
        m_exchange.ReadUnitConfig();
        m_editor.TakeReadConfig(true);
        m_editor.UpdateCfgIndicator();
        // Clearing the selection clicks the list, which stays quiet while loading.
        m_fileList.ClearSelection();
        m_records.CfgLoading = false;
    });
    op.mergeKey = op.name;
    m_session.Submit(std::move(op));
}

bool ConfigCore::CmdWriteUnitClick()
{
    // What the tab shows when the write's turn comes is what is written.
    auto written = std::make_shared<bool>(false);
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("CmdWriteUnit"), Txt(407), [this, written] {
        *written = m_editor.WriteScreenToUnit();
        m_editor.UpdateCfgIndicator();
    });
    // Triggers, texts and baud rate go together: closing the window must not
    // leave the unit with the new triggers and the old taxi number.
    op.survivesClose = true;
    m_session.Submit(std::move(op));
    return *written;
}

void ConfigCore::ReadAndShow(bool keepUnsentEdits)
{
    m_session.Submit(UnitSession::Operation::For(this, QStringLiteral("ReadUnitConfig"), Txt(406), [this, keepUnsentEdits] {
        m_exchange.ReadUnitConfig();
        m_editor.TakeReadConfig(false, keepUnsentEdits);
        m_editor.UpdateCfgIndicator();
    }));
}

void ConfigCore::LeavingTab()
{
    // Asked at once, while the edits are still in front of the operator;
    // the unit gets them when it is free.
    if (!m_editor.AskUnsentConfig())
        return;
    UnitSession::Operation op = UnitSession::Operation::For(this, QStringLiteral("OfferUnsentConfig"), Txt(407), [this] {
        m_editor.WriteScreenToUnit();
        m_editor.UpdateCfgIndicator();
    });
    // Like "Write To Unit": triggers, texts and baud rate go together.
    op.survivesClose = true;
    m_session.Submit(std::move(op));
}
