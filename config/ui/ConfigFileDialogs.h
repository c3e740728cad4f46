#pragma once

#include "resources/StringTable.h"

#include <QString>

class QWidget;

// The file dialogs of the Configuration tab: where to write the shown
// configuration and which file to import. An empty path means cancelled.
// Tests answer them with their own implementation.
class ConfigFileDialogs
{
public:
    virtual ~ConfigFileDialogs() = default;
    virtual QString SavePath(QWidget *parent, const QString &folder) = 0;
    virtual QString ImportPath(QWidget *parent, const QString &folder) = 0;

    static QString Filter() { return Txt(807); }
};

// The platform's save and open dialogs, opened in the program folder.
class PlatformConfigFileDialogs : public ConfigFileDialogs
{
public:
    QString SavePath(QWidget *parent, const QString &folder) override;
    QString ImportPath(QWidget *parent, const QString &folder) override;
};
