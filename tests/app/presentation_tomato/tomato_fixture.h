/*
 * Builds the shared state for focus-timer tests on top of the app fixture. setUp opens only the
 * task and tomato stores at a local time, wires the board, starts notifications and zeroes the
 * progress controller. The timer controller is not wired there: timer() wires it on first use and
 * restartAt() rebuilds it, so a test can change the profile before the controller is built. The
 * profile helpers rewrite the pomodoro config through StorageController. The static readers turn
 * stored records and pending notifications into short strings that tests compare. tearDown clears
 * the Get registry before the base teardown.
 */
#pragma once
// The focus timer over a temporary database and settings folder, on a fixed
// clock (2026-06-01 10:00:00, Berlin), with notifications planned into the
// test's folder.

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/tomato/tomato_controller.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace tomatotest {

using testsupport::local;

class TomatoFixture : public testsupport::AppFixture {
public:
    // `now` is read as local time, and only the task and tomato stores are opened for the test.
    void setUp(const char* now = "2026-06-01T10:00:00") {
        setUpRecords(local(now), {TarnvelManager::kTaskStore, TarnvelManager::kTomatoStore});
        // Only the board is wired here; tests that reach FourQuadrantController::self() depend on
        // it, while the timer waits for timer().
        Wiring::board();
        startNotifications();
        // Zeroed here so that elapsed() starts from 0 in every test, whatever an earlier test left
        // in the statically reached progress controller.
        TomatoController::progressController().setElapsedSeconds(0);
    }

    void tearDown() {
        // Every registered controller is removed first, so the next setUp and timer() build fresh
        // ones.
        Get::reset();
        AppFixture::tearDown();
    }

    TomatoController& timer() {
        // Wires the controller once only; later calls return the same instance until tearDown or
        // restartAt removes it.
        if (!Get::isRegistered<TomatoController>()) Wiring::tomato();
        return TomatoController::self();
    }

    // The program ends and starts again at `now`: the controller is built
    // anew over the same database.
    TomatoController& restartAt(const char* now) {
        // The clock moves before wiring, so the rebuilt controller sees the restart time from its
        // very first read of the database.
        Get::remove<TomatoController>();
        clock->setNow(local(now));
        Wiring::tomato();
        return TomatoController::self();
    }

    // Both values are in seconds. With lengths(1500, 300) and a start at 10:00, describe() shows
    // W1 10:00-10:25 and R1 10:25-10:30.
    void lengths(int work, int rest) {
        // The profile is read, changed and written back whole through setProfile; countdown()
        // below follows the same steps.
        auto profile = StorageController::self().profile();
        profile->pomodoroConfig.workDuring = work;
        profile->pomodoroConfig.restDuring = rest;
        StorageController::self().setProfile(profile);
    }

    void countdown(bool on) {
        auto profile = StorageController::self().profile();
        profile->pomodoroConfig.isCountdown = on;
        StorageController::self().setProfile(profile);
    }

    // Makes an IMP_UGT task carrying only a name and returns a copy of it; tests compare its
    // objectId with the task link on each record.
    Task event(const QString& name) {
        TaskInit opts;
        opts.name = name;
        auto made = TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, opts), true);
        return *made;
    }

    // Every record, earliest start first (creation order on a tie).
    static QList<Tomato> records() {
        QList<Tomato> all = TomatoManager::instance().read();
        // The sort is stable, so records equal in both start and creation time keep the order in
        // which read() returned them.
        std::stable_sort(all.begin(), all.end(), [](const Tomato& a, const Tomato& b) {
            return a.startDate() < b.startDate() ||
                   (a.startDate() == b.startDate() && a.createdTime() < b.createdTime());
        });
        return all;
    }

    static QString statusName(TomatoState s) {
        switch (s) {
        case TomatoState::INIT: return "INIT";
        case TomatoState::START: return "START";
        case TomatoState::PAUSE: return "PAUSE";
        case TomatoState::CANCEL: return "CANCEL";
        case TomatoState::FINISH: return "FINISH";
        }
        // Reached only for a value outside the five listed states.
        return "?";
    }

    // "W1 10:00-10:25 START" per record.
    static QStringList describe() {
        QStringList out;
        // A missing which() prints as 0. Both dates are dereferenced, so every record must have a
        // start and an end. For example, the first work period of a 1500/300 cycle reads "W1
        // 10:00-10:25 START".
        for (const Tomato& t : records())
            out << QStringLiteral("%1%2 %3-%4 %5")
                       .arg(t.type() == TomatoType::WORKING ? "W" : "R")
                       .arg(t.which().value_or(0))
                       .arg(t.startDate()->toString("HH:mm"), t.endDate()->toString("HH:mm"), statusName(t.status()));
        return out;
    }

    static QStringList statuses() {
        QStringList out;
        for (const Tomato& t : records()) out << statusName(t.status());
        return out;
    }

    // "id@HH:mm:ss" of the pending focus-timer notifications, by their
    // requested time; the firing comes a second later.
    static QStringList pendingPhases() {
        QStringList out;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) {
            // Only ids from kRestStartFirstId through kWorkStartLastId count as timer phases; any
            // other notification is skipped.
            if (r.id < NotificationUtils::kRestStartFirstId || r.id > NotificationUtils::kWorkStartLastId) continue;
            const auto payload = QJsonDocument::fromJson(r.payload.toUtf8()).object();
            // remindTime is read as a JSON number of epoch milliseconds and shown in local time; a
            // missing key reads as 0.
            const qint64 at = qint64(payload.value("remindTime").toDouble());
            out << QStringLiteral("%1@%2").arg(r.id).arg(QDateTime::fromMSecsSinceEpoch(at).toString("HH:mm:ss"));
        }
        return out;
    }

    static double elapsed() { return TomatoController::progressController().elapsedSeconds(); }

private:
    // Constructed with false and kept as a member, so it lives exactly as long as the fixture
    // object.
    testsupport::TempHome home_{false};
};

}  // namespace tomatotest
