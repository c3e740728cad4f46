#pragma once

#include "factory/UnitSerialFields.h"

// Serial number and board version kept here, where no Information tab
// exists (the command-line tool, tests).
class LocalSerialFields : public UnitSerialFields
{
public:
    QString TxtSerNO;
    QString PcbVersion;

    QString TxtPCB_VER() const override { return PcbVersion; }
    void ShowSerial(const QString &reply) override
    {
        TxtSerNO = reply;
        PcbVersion = reply.left(2);
    }
};
