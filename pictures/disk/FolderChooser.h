#pragma once

#include <QString>

// How the program asks the operator for a destination folder. The window
// shows the platform's folder chooser; tests answer from a script.
class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // The chosen path, or "" when the operator cancelled.
    virtual QString ChooseFolder(const QString &title) = 0;
};
