#pragma once
// The start-up of the window: the splash at once, the preload, then the root
// `App`; when the root is ready the splash goes and the privacy consent is
// checked. A preload step that fails shows StartupFailureDialog instead of
// the root; the splash never stays up without an answer.
//
// With MORVIK_EXIT_AFTER_FIRST_FRAME=1 in the environment the process prints
// "morvik first frame: <ms> ms" once the root is ready, then, after
// MORVIK_IDLE_MS (default 1000) of idling, "morvik idle rss: <kB> kB", and
// quits (for the start-up benchmark).

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "presentation/app/startup_failure.h"

class App;
class AppDialog;
class MainWindowShell;
class QStackedWidget;
class SplashScreen;

class AppStartup : public QObject {
    Q_OBJECT
public:
    enum class Phase {
        Preloading,       // splash shown, preload running
        Failed,           // a step failed; the failure dialog is shown
        Mounted,          // the root is built, not yet shown
        AwaitingConsent,  // root ready, the consent dialog is shown
        Running,          // root ready, the consent stored; load started
    };
    Q_ENUM(Phase)

    // Installs the window shell with the splash in `window` and starts the
    // preload on the next turn of the event loop. The object belongs to the
    // window.
    static AppStartup* begin(QWidget* window);
    // Installs the window shell and shows only the failure dialog for the
    // data folder the host could not take (`reason`), in the desktop's
    // language; quitting ends with status 1. Nothing is read or written.
    static AppStartup* refuse(QWidget* window, const QString& reason);

    Phase phase() const { return phase_; }
    MainWindowShell* shell() const { return shell_; }
    App* app() const;
    SplashScreen* splash() const;
    AppDialog* failureDialog() const;
    AppDialog* privacyDialog() const;
    // The failure shown, when the phase is Failed.
    const std::optional<StartupFailure>& failure() const { return failure_; }

    // What "quit" does; QCoreApplication::exit by default.
    void setQuitHandler(std::function<void(int)> quit) { quit_ = std::move(quit); }

Q_SIGNALS:
    void phaseChanged(AppStartup::Phase phase);

private:
    AppStartup(QWidget* window, MainWindowShell* shell);
    QCoro::Task<void> run();
    void mountRoot();
    void onRootReady();
    void showFailure(const StartupFailure& failure);
    void moveAsideAndRetry();
    void setPhase(Phase phase);
    void reportFirstFrame();

    QPointer<QWidget> window_;
    MainWindowShell* shell_;
    QStackedWidget* stack_;
    QPointer<SplashScreen> splash_;
    QPointer<App> app_;
    QPointer<AppDialog> failureDialog_;
    QPointer<AppDialog> privacyDialog_;
    std::optional<StartupFailure> failure_;
    Phase phase_ = Phase::Preloading;
    std::function<void(int)> quit_;
    QElapsedTimer sinceBegin_;
};
