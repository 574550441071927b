#pragma once
// The event lists over a temporary database and settings folder, on a fixed
// clock, with the board and list controllers registered as start-up does.

#include <QDateTime>
#include <QStringList>
#include <boost/json.hpp>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/models/current_user.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/pages/task_list/task_list_controller.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"
#include "support/test_values.h"

namespace listtest {

using testsupport::local;

class ListFixture : public testsupport::AppFixture {
public:
    void setUp() {
        setUpRecords(local("2026-06-01T10:00:00"), {TarnvelManager::kTaskStore});
        Wiring::board();
        Wiring::taskLists();
        startNotifications();
    }

    TaskListController& lists() { return TaskListController::self(); }

    // Stores an event named `name` of `level`, one second after the last.
    Task add(const QString& name, TaskLevel level = TaskLevel::IMP_UGT, const QString& rule = QString()) {
        TaskInit opts;
        opts.name = name;
        if (!rule.isEmpty()) opts.repeatRule = rule;
        const auto stored = TaskListManager::instance().createTask(Task::init(level, opts), true);
        clock->advance(1000);
        return stored.value();
    }

    // Stores a record as it is, without the event manager's defaults.
    void addRecord(const boost::json::object& record) { TarnvelManager::store(TarnvelManager::kTaskStore).add(record); }

    static QStringList names(const EventList& list) {
        QStringList out;
        for (const Task& t : list) out << t.name();
        return out;
    }

private:
    testsupport::TempHome home_{false};
};

}  // namespace listtest
