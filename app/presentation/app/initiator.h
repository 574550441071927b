#pragma once
// Brings up every process-wide service in a fixed order before the root view
// exists (`preload`), and does the first-run work that needs the user's
// privacy consent (`load`).
//
//   co_await Initiator::preload();   // throws StartupFailure
//   ...mount the root...
//   if (StorageController::self().isAgreePrivacyProtocol()) Initiator::load();
//
// The background synchronisation that `preload` starts last is the
// registered Initiator::BackgroundSync; it is started and never awaited.

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>

#include "data/providers/parse_manager.h"

class Initiator {
public:
    // Application name, package name, version and build number.
    using PackageInfo = ParseManager::ClientIdentity;

    static constexpr const char* kChannel = "appstore";

    // In this order: both settings containers, the time zone, the package
    // information, the cache path, the channel, the local database, the
    // shared controllers' lazy registrations (first group), the screen
    // controllers' registrations (second group), the backend client, then
    // the background synchronisation (not awaited). The first launch time
    // is `recordFirstLaunch`'s, once the first frame is out.
    //
    // A settings container of which no copy can be read, or a database file
    // that cannot be opened, throws StartupFailure naming the files; none
    // of them has been changed. The backend client's set-up is awaited for
    // at most `backendWait()`; when it takes longer, start-up goes on and
    // the set-up finishes in the background.
    static QCoro::Task<void> preload();

    // Writes the first launch time, only once per installation. Its write
    // syncs both copies of the settings file, which the first start's first
    // frame need not wait for: called once it is out.
    static void recordFirstLaunch();

    // The work that needs the consent: the notification service, the sample
    // events (once per installation), the morning and evening reminders
    // (once per installation).
    static void load();

    // Plans notifications 600 (the profile's first reminder) and 601 (its
    // last) daily at their next local hour and minute, once per installation
    // ("created_morning_evening_reminder"); whether a reminder is switched on
    // does not matter here.
    static void scheduleMorningEveningReminder();

    // Plans again what the stored pending list held, from the records and
    // settings: every event's reminder, 600 and 601 for the profile's
    // reminders that are switched on, and the schedules' notifications.
    // `load` calls it when the list could not be read.
    static void rebuildPendingNotifications();

    // The synchronisation `preload` starts last, found in the registry
    // (Get): the program's entry registers it through Wiring, a test its
    // own; with none registered `preload` logs that none is.
    struct BackgroundSync {
        std::function<void()> start;
    };

    // Set by `preload`; empty before.
    static const PackageInfo& packageInfo();
    static const QString& cachePath();
    static const QString& channel();

    static std::chrono::milliseconds backendWait();
    static void setBackendWait(std::chrono::milliseconds wait);

    // Forgets the values `preload` set (tests).
    static void reset();

private:
    static void openSettings();
    static void openDatabase();
    static void registerSharedControllers();
    static void registerScreenControllers();
    static QCoro::Task<void> initBackend(PackageInfo identity);
};
