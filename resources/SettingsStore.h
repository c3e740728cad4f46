#pragma once

#include <QSettings>
#include <memory>

// The per-user settings store of the program, application "Vimbrola1".
inline std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("Vimbrola1"), QStringLiteral("Vimbrola1"));
}
