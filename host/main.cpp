#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "app_library_loader.h"
#include "hostabi/process_end.h"
#include "main_host_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvik"));
    QApplication::setApplicationVersion(QStringLiteral(MORVIK_VERSION));
    app.setProperty("buildNumber", QStringLiteral(MORVIK_BUILD_NUMBER));
    app.setProperty("packageName", QStringLiteral("morvik"));
    QApplication::setQuitOnLastWindowClosed(true);

    MainHostWindow window(QRect(0, 0, 800, 600));
    window.setUp();

    const AppLibrary library = loadAppLibrary(QCoreApplication::applicationDirPath());
    if (!library.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(library.error));
        return 1;
    }
    hostabi::HostContext context;
    context.mainWindow = &window;
    context.registry = &window.registry();
    const int rc = library.entry(&context);
    if (rc != 0) {
        std::fprintf(stderr, "morvik: the application failed to start (code %d)\n", rc);
        return rc;
    }
    // The library has synced what it keeps when the loop quit.
    hostabi::endProcess(QApplication::exec());
}
