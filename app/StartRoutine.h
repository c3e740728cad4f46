#pragma once

#include "app/MessageBoxPrompt.h"
#include "device/BackendFactory.h"

#include <QStringList>
#include <functional>
#include <memory>

class LanguageDialog;
class MainWindow;
class Prompt;
class UsbBackend;

// The program's start: the language choice, then the USB layer and the main
// window. Cancelling the language choice ends the program before anything
// touches USB.
class StartRoutine
{
public:
    static constexpr int Running = -1;

    StartRoutine();
    ~StartRoutine();

    // Returns Running when the main window is up (run the event loop), else
    // the program's exit code.
    int Begin(const QStringList &args);

    // Replaceable for tests.
    std::function<bool(LanguageDialog &)> runDialog;
    std::function<std::unique_ptr<UsbBackend>(const BackendChoice &)> makeBackend;
    Prompt *prompt = nullptr;

    MainWindow *window() const { return m_window.get(); }

private:
    MessageBoxPrompt m_boxes;
    std::unique_ptr<UsbBackend> m_backend;
    std::unique_ptr<MainWindow> m_window;
};
