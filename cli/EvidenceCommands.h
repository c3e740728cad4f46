#pragma once

#include <QStringList>

class CliContext;

// verify --audit [FILE]: checks the audit log's chain and its head.
int VerifyAudit(CliContext &c, QStringList args);
