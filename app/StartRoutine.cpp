/*
 * Begin runs the start in order: options, language dialog, program folder, USB backend, then the
 * main window. Each failure returns an exit code and stops before the later steps. The backend and
 * window are owned here, and the message boxes get the window as parent once it exists.
 */
#include "app/StartRoutine.h"

#include "app/AppOptions.h"
#include "app/LanguageDialog.h"
#include "app/MainWindow.h"
#include "device/ProgramFolder.h"
#include "device/UsbBackend.h"
#include "resources/BrandArt.h"
#include "resources/SettingsStore.h"
#include "resources/StringTable.h"

#include <QTextStream>

StartRoutine::StartRoutine()
    : runDialog([](LanguageDialog &dialog) { return dialog.exec() == QDialog::Accepted; })
    , makeBackend(CreateBackend)
    , prompt(&m_boxes)
{
}

StartRoutine::~StartRoutine()
{
    // The window's link uses the backend: it goes first.
    m_window.reset();
}

int StartRoutine::Begin(const QStringList &args)
{
    AppOptions options;
    QString error;
    const QString usbSetting = OpenSettings()->value(QStringLiteral("Usb/Ids")).toString();
    // A parse error exits with code 2 and the usage text, and help with 0, both before any window
    // opens.
    if (!AppOptions::Parse(args, usbSetting, &options, &error)) {
        QTextStream(stderr) << "vimbrola: " << error << '\n' << AppOptions::Usage();
        return 2;
    }
    if (options.help) {
        QTextStream(stdout) << AppOptions::Usage();
        return 0;
    }

    StringTable::instance().setLanguageBase(100);
    LanguageDialog dialog;
    dialog.setWindowIcon(BrandArt::Icon());
    if (!runDialog(dialog))
        return 0;

    const QString folder = ResolveProgramFolder(options.folder, &error);
    if (folder.isEmpty()) {
        prompt->Message(error);
        return 1;
    }
    m_backend = makeBackend(options.backend);
    if (!m_backend) {
        prompt->Message(Txt(207) + QLatin1Char('\n') + Txt(776));
        return 1;
    }
    m_window = std::make_unique<MainWindow>(*m_backend, *prompt, folder);
    // Messages shown before this point have no parent window.
    m_boxes.setParentWidget(m_window.get());
    if (!m_window->Load())
        return 1;
    m_window->Start();
    dialog.close();
    return Running;
}
