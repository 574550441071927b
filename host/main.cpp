#include <QApplication>
#include <cstdio>

#include "app_library_loader.h"
#include "hostabi/host_abi.h"
#include "hostabi/local_zone.h"
#include "hostabi/process_end.h"
#include "main_host_window.h"
#include "single_instance.h"

int main(int argc, char** argv) {
    hostabi::pinLocalZone();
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

    // Before anything reads or writes the data folder: a second program on
    // it would lose one of the two programs' commits.
    SingleInstance instance(SingleInstance::defaultDataFolder());
    const SingleInstance::Outcome outcome = instance.start();
    switch (outcome) {
    case SingleInstance::Outcome::HandedOver:
        std::fprintf(stderr, "morvik: already running on %s; its window was brought to the front\n",
                     qPrintable(SingleInstance::defaultDataFolder()));
        return 0;
    case SingleInstance::Outcome::Failed:
        std::fprintf(stderr, "morvik: %s\n", qPrintable(instance.error()));
        // The library tells the user why, touching nothing in the folder.
        app.setProperty(hostabi::kStartRefusedProperty, instance.error());
        break;
    case SingleInstance::Outcome::First: break;
    }
    QObject::connect(&instance, &SingleInstance::requested, &window, [&window](const QByteArray& request) {
        std::fprintf(stderr, "morvik: another start asked for the window (%s); bringing it to the front\n",
                     request.constData());
        SingleInstance::bringToFront(&window);
    });
    if (outcome == SingleInstance::Outcome::First) instance.listen();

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
    const int status = QApplication::exec();
    // The next start finds the folder free. The library has synced what it
    // keeps when the loop quit, and needs no teardown.
    instance.release();
    hostabi::endProcess(status);
}
