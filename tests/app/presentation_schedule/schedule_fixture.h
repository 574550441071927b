#pragma once
// The schedule screen over a temporary database, settings folder and
// pending-notification list, on a fixed clock, with a user controller that
// signs a user in without a backend.

#include <QDateTime>
#include <QList>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/schedule_manager.h"
#include "data/models/current_user.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/schedule/schedule_controller.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"

namespace scheduletest {

// Wednesday, 3 June 2026.
inline QDateTime wednesdayAt(int hour, int minute) { return QDateTime(QDate(2026, 6, 3), QTime(hour, minute)); }

class ScheduleFixture : public testsupport::AppFixture {
public:
    void setUp(const QDateTime& now = wednesdayAt(8, 0)) {
        setUpRecords(now, {TarnvelManager::kScheduleStore, TarnvelManager::kDailySummaryStore});
        DailySummaryManager::instance().setClient(nullptr);
        startNotifications();
        Wiring::user();
    }

    void signIn(const QString& id = QStringLiteral("user1")) {
        User user;
        user.setObjectId(id);
        UserController::self().setUser(user);
    }
    void signOut() { UserController::self().setUser(std::nullopt); }

    // As the schedule screen finds it: registered now when none is.
    ScheduleController& controller() { return ScheduleController::forScreen(); }

    static QList<Schedule> stored() { return ScheduleManager::instance().readSchedulesFromLocal(); }
    static std::optional<Schedule> storedFor(ScheduleWeekly weekly) {
        for (const Schedule& s : stored())
            if (s.weekly() == weekly) return s;
        return std::nullopt;
    }

    static QList<DailySummary> summaries() { return DailySummaryManager::instance().readFromLocal(); }

    // The pending notification ids, ascending.
    static QList<qint64> pendingIds() {
        QList<qint64> ids;
        for (const auto& r : NotificationUtils::checkPendingNotificationRequests()) ids << r.id;
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static QList<qint64> idRange(qint64 first, int count) {
        QList<qint64> ids;
        for (int i = 0; i < count; ++i) ids << first + i;
        return ids;
    }

    // The contents shown, in order.
    QStringList shownContents() {
        QStringList out;
        for (const ScheduleItem& item : controller().scheduleItems()) out << item.content;
        return out;
    }

private:
    testsupport::TempHome home_{false};
};

}  // namespace scheduletest
