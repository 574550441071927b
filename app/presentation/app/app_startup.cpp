#include "presentation/app/app_startup.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <malloc.h>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_pictures.h"
#include "core/utils/process_memory.h"
#include "data/providers/storage_controller.h"
#include "presentation/app/app.h"
#include "presentation/app/initiator.h"
#include "presentation/app/splash_screen.h"
#include "presentation/app/startup_failure_dialog.h"
#include "presentation/shell/main_window_shell.h"
#include "presentation/widgets/app_dialog.h"
#include "presentation/widgets/app_widgets.h"
#include "presentation/widgets/personalized_background_container.h"
#include "presentation/widgets/protocol_utils.h"
#include "presentation/widgets/view_palette.h"
#include "presentation/widgets/window_caption_bar.h"

namespace {

constexpr int kReleaseAfterMs = 1500;

bool exitAfterFirstFrame() { return qEnvironmentVariableIntValue("MORVIK_EXIT_AFTER_FIRST_FRAME") == 1; }

}  // namespace

AppStartup::AppStartup(QWidget* window, MainWindowShell* shell)
    : QObject(window), window_(window), shell_(shell), stack_(new QStackedWidget()) {
    quit_ = [](int code) { QCoreApplication::exit(code); };
    splash_ = new SplashScreen(stack_);
    stack_->addWidget(splash_);
    stack_->setObjectName(QStringLiteral("startupStack"));
    shell_->setBody(stack_);
}

App* AppStartup::app() const { return app_.data(); }
SplashScreen* AppStartup::splash() const { return splash_.data(); }
AppDialog* AppStartup::failureDialog() const { return failureDialog_.data(); }
AppDialog* AppStartup::privacyDialog() const { return privacyDialog_.data(); }

AppStartup* AppStartup::begin(QWidget* window) {
    // Read on threads while the window's frame is made, longest first. The
    // board's background picture takes the longest to decode, and the first
    // frame waits for it: started for the picture a profile shows until its
    // owner picks another, at the body's size on a first start. A profile
    // with a picture or a window size of its own has its own started once
    // the settings are read (mountRoot); this one is then dropped.
    PersonalizedBackgroundContainer::prefetch(MainWindowShell::defaultBodySize());
    // Then the logo the main layout shows and the translation table.
    AppWidgets::prefetchLogos(window->devicePixelRatioF());
    TranslationService::prefetch();
    // The splash is painted only while the start waits on the backend's
    // health check, which runs the event loop; a local-only start builds the
    // board before the window is first painted. Its picture is decoded on
    // what the other threads leave of the processors, and only then: decoded
    // for nothing it would leave its 3 MB in the decoding thread's heap.
    if (AppConfig::current().hasBackend())
        AppPictures::prefetch(SplashScreen::pictureName(ViewPalette::isDark(nullptr)), {},
                              AppPictures::Urgency::Speculative);
    MainWindowShell* shell = MainWindowShell::install(window);
    auto* startup = new AppStartup(window, shell);
    startup->sinceBegin_.start();
    // Where the window is already exposed, the splash is painted before the
    // preload blocks the thread on the database.
    shell->repaint();
    QPointer<AppStartup> guard(startup);
    QTimer::singleShot(0, startup, [guard] {
        if (guard) guard->run();
    });
    return startup;
}

AppStartup* AppStartup::refuse(QWidget* window, const QString& reason) {
    // No settings may be read: the desktop's language it is.
    TranslationService::setLanguage(QLocale::system().name().startsWith(QLatin1String("zh")) ? QStringLiteral("zh")
                                                                                            : QStringLiteral("en"));
    MainWindowShell* shell = MainWindowShell::install(window);
    auto* startup = new AppStartup(window, shell);
    startup->showFailure(StartupFailure(StartupFailure::Step::DataFolder, reason, {}));
    return startup;
}

void AppStartup::setPhase(Phase phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    Q_EMIT phaseChanged(phase);
}

QCoro::Task<void> AppStartup::run() {
    QPointer<AppStartup> self(this);
    std::optional<StartupFailure> failed;
    try {
        co_await Initiator::preload();
    } catch (const StartupFailure& e) {
        failed = e;
    } catch (const std::exception& e) {
        // Stays: the edge of start-up, whose own screen tells any failure.
        // Not a file the user could set aside: say so and offer to quit.
        Log::e(QStringLiteral("start-up failed: %1").arg(QString::fromUtf8(e.what())));
        failed = StartupFailure(StartupFailure::Step::Database, QString::fromUtf8(e.what()), {});
    }
    if (!self) co_return;
    if (failed) {
        showFailure(*failed);
        co_return;
    }
    mountRoot();
}

void AppStartup::mountRoot() {
    // The desktop layout lays the background picture over the whole body:
    // it is decoded while the layout and the board are built.
    PersonalizedBackgroundContainer::prefetch(stack_->size());
    // Made in its final parent, so its widgets are styled once.
    app_ = new App(stack_);
    // The root has read the stored language; the caption follows it.
    shell_->captionBar()->followLanguage();
    connect(app_, &App::ready, this, &AppStartup::onRootReady);
    stack_->addWidget(app_);
    stack_->setCurrentWidget(app_);
    setPhase(Phase::Mounted);
}

void AppStartup::onRootReady() {
    // The board's first frame is out: it is measured before the consent
    // dialog that may follow is made.
    if (exitAfterFirstFrame()) reportFirstFrame();
    Initiator::recordFirstLaunch();
    AppPictures::dropPrefetched();
    if (splash_) {
        stack_->removeWidget(splash_);
        splash_->deleteLater();
    }
    auto* storage = Get::find<StorageController>();
    if (storage && storage->isAgreePrivacyProtocol()) {
        setPhase(Phase::Running);
        Initiator::load();
    } else {
        QPointer<AppStartup> self(this);
        privacyDialog_ = ProtocolUtils::showPrivacyDialog(
            [self] {
                if (!self) return;
                self->setPhase(Phase::Running);
                Initiator::load();
            },
            shell_);
        setPhase(Phase::AwaitingConsent);
    }
    // Once the first screen is settled, the memory freed during start-up (the
    // database's parse buffers, the decoded splash, the first build's
    // temporaries) goes back to the system, so an idle program's resident
    // size is what it really holds.
    QTimer::singleShot(kReleaseAfterMs, this, [] { malloc_trim(0); });
}

void AppStartup::reportFirstFrame() {
    std::printf("morvik first frame: %lld ms\n", static_cast<long long>(sinceBegin_.elapsed()));
    std::fflush(stdout);
    const int idleMs = qEnvironmentVariableIsSet("MORVIK_IDLE_MS") ? qEnvironmentVariableIntValue("MORVIK_IDLE_MS")
                                                                   : 1000;
    QTimer::singleShot(idleMs, this, [this] {
        std::printf("morvik idle rss: %ld kB\n", processmemory::residentKb());
        std::fflush(stdout);
        quit_(0);
    });
}

void AppStartup::showFailure(const StartupFailure& failure) {
    failure_ = failure;
    QPointer<AppStartup> self(this);
    failureDialog_ = StartupFailureDialog::show(
        failure,
        [self] {
            if (!self) return;
            Log::i(QStringLiteral("start-up failed; quitting at the user's request, the files left as they are"));
            self->quit_(1);
        },
        [self] {
            if (self) self->moveAsideAndRetry();
        },
        shell_);
    setPhase(Phase::Failed);
}

void AppStartup::moveAsideAndRetry() {
    if (!failure_) return;
    const StartupFailure failure = *failure_;
    QString error;
    if (failure.files().isEmpty() || !failure.moveAside(nullptr, &error)) {
        // Nothing could be set aside: tell why, and leave the choice open.
        showFailure(StartupFailure(failure.step(), error.isEmpty() ? failure.reason() : error, failure.files()));
        return;
    }
    failure_.reset();
    setPhase(Phase::Preloading);
    QPointer<AppStartup> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->run();
    });
}
