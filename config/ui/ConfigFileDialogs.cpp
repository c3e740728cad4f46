#include "config/ui/ConfigFileDialogs.h"

#include "config/ConfigFiles.h"

#include <QFileDialog>

QString PlatformConfigFileDialogs::SavePath(QWidget *parent, const QString &folder)
{
    // The extension is added by the write itself, with its exact case.
    return QFileDialog::getSaveFileName(parent, QString(), folder, Filter());
}

QString PlatformConfigFileDialogs::ImportPath(QWidget *parent, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, ConfigFiles::ImportTitle(), folder, Filter());
}
