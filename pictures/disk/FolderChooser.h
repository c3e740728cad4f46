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
    // A folder that need not exist yet: the operator may type a new name.
    virtual QString ChooseNewFolder(const QString &title) { return ChooseFolder(title); }

    // Where the chooser opens: the last destination chosen, so that copies
    // onto the same stick need no search; empty for the removable media
    // (DriveList::ChooserStart).
    QString StartFolder;
};
