#pragma once
// The calendar over a temporary database and settings folder, on a fixed
// clock (Wednesday 10 June 2026, 10:00), with the board and list
// controllers registered as start-up does.

#include <QDateTime>
#include <QStringList>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"
#include "support/test_values.h"

namespace calendartest {

using testsupport::local;

class CalendarFixture : public testsupport::AppFixture {
public:
    void setUp() {
        setUpRecords(local(QStringLiteral("2026-06-10 10:00")), {TarnvelManager::kTaskStore});
        Wiring::board();
        Wiring::taskLists();
        startNotifications();
    }

    // Stores an event, one second after the last.
    Task add(const QString& name, const QString& start, int minutes, const QString& rule = QString(),
             const QStringList& done = {}, bool allDay = false) {
        TaskInit opts;
        opts.name = name;
        opts.startTime = local(start);
        opts.endTime = local(start).addSecs(qint64(minutes) * 60);
        opts.isAllDay = allDay;
        if (!rule.isEmpty()) opts.repeatRule = rule;
        if (!done.isEmpty()) opts.completedDates = done;
        const auto stored = TaskListManager::instance().createTask(Task::init(TaskLevel::IMP_UGT, opts), true);
        clock->advance(1000);
        return stored.value();
    }

    // The stored completion days of the event `id`.
    static QStringList storedDone(const QString& id) {
        const std::optional<Task> stored = TaskListController::self().readTask(id);
        if (!stored) return {QStringLiteral("(gone)")};
        return stored->completedDates().value_or(QStringList());
    }

private:
    testsupport::TempHome home_{false};
};

}  // namespace calendartest
