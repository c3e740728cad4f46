#pragma once

#include "device/BackendFactory.h"

#include <QString>
#include <QStringList>

// The window program's command line: --simulate MODEL and the --sim-*
// options, --usb-id VVVV:PPPP[,...], --folder DIR.
struct AppOptions
{
    BackendChoice backend;
    QString folder;
    bool help = false;
    bool version = false;

    // usbIdSetting: the stored "Usb"/"Ids" text, used when --usb-id is not given.
    static bool Parse(const QStringList &args, const QString &usbIdSetting, AppOptions *options, QString *error);
    static QString Usage();
};
