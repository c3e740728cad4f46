#pragma once

#include <QStringList>

class CliContext;

// verify --audit --archive: the local log's check, then its archived heads.
int VerifyAuditArchive(CliContext &c, QStringList args);
