#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "app_library_loader.h"
#include "app_library_preload.h"
#include "font_config_preload.h"
#include "hostabi/process_end.h"
#include "hostabi/ui_font.h"
#include "main_host_window.h"
#include "single_instance.h"

namespace {

// About when the window's first frame is out.
constexpr int kListenAfterMs = 500;

}  // namespace

int main(int argc, char** argv) {
    // First, as the font look-up below waits for it.
    FontConfigPreload fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("morvik"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvik"));
    QApplication::setApplicationVersion(QStringLiteral(MORVIK_VERSION));
    app.setProperty("buildNumber", QStringLiteral(MORVIK_BUILD_NUMBER));
    app.setProperty("packageName", QStringLiteral("morvik"));
    QApplication::setQuitOnLastWindowClosed(true);
    // Now that there is an application object for it to read into.
    fonts.readFontDatabase();

    // Before anything reads or writes the data folder: a second program on
    // it would lose one of the two programs' commits. The lock is taken on a
    // thread of its own while the window is made and the library is loaded,
    // neither of which touches the folder.
    SingleInstance instance(SingleInstance::defaultDataFolder());
    instance.beginLock();

    // Last of the start's threads: while the library links, none can start.
    const QString directory = QCoreApplication::applicationDirPath();
    AppLibraryPreload preload(appLibraryPath(directory));
    MainHostWindow window(QRect(0, 0, 800, 600));
    window.setUp();
    // Meanwhile this thread reads the font database and opens the faces the
    // library's first texts are set in.
    fonts.lookUp(hostabi::uiFont(QGuiApplication::font()));
    preload.wait();
    const AppLibrary library = loadAppLibrary(directory);

    switch (instance.start()) {
    case SingleInstance::Outcome::HandedOver:
        std::fprintf(stderr, "morvik: already running on %s; its window was brought to the front\n",
                     qPrintable(SingleInstance::defaultDataFolder()));
        return 0;
    case SingleInstance::Outcome::Failed: std::fprintf(stderr, "morvik: %s\n", qPrintable(instance.error())); return 1;
    case SingleInstance::Outcome::First: break;
    }
    QObject::connect(&instance, &SingleInstance::requested, &window, [&window](const QByteArray& request) {
        std::fprintf(stderr, "morvik: another start asked for the window (%s); bringing it to the front\n",
                     request.constData());
        SingleInstance::bringToFront(&window);
    });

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
    // Once the first frame is out: a later start meanwhile keeps trying.
    QTimer::singleShot(kListenAfterMs, &instance, [&instance] { instance.listen(); });
    // The library has synced what it keeps when the loop quit.
    hostabi::endProcess(QApplication::exec());
}
