#pragma once
// A board over a temporary database and settings folder, on a fixed clock:
// events are described as "name:level:sortIndex[:done][:pinned][:tag=x]".

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/config/app_config.h"
#include "core/get/get.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_utils.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "presentation/app/wiring.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/routes/task_details_opener.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "support/app_fixture.h"
#include "support/temp_home.h"
#include "support/test_values.h"
#include "timebase/clock.h"

namespace boardtest {

using testsupport::local;

// setUp() and tearDown() of testsupport::AppFixture; what a test changes of
// the language, locale and configuration is put back after it.
class BoardFixture : public testsupport::AppFixture {
public:
    void setUp() {
        setUpRecords(local("2026-06-01T10:00:00"), {TarnvelManager::kTaskStore});
        Wiring::board();
        startNotifications();
    }

    FourQuadrantController& board() { return FourQuadrantController::self(); }

    // Stores the events of `events` (comma separated), one second apart, so
    // the later ones are the newer.
    // With `onlyLocal` false the events are also created on the server.
    QStringList add(const QString& events, bool onlyLocal = true) {
        QStringList names;
        for (const QString& one : events.split(',', Qt::SkipEmptyParts)) {
            const QStringList parts = one.trimmed().split(':');
            TaskInit opts;
            opts.name = parts[0];
            opts.sortIndex = parts[2].toInt();
            Task task = Task::init(*fromIndex<TaskLevel>(parts[1].toInt()), opts);
            for (int i = 3; i < parts.size(); ++i) {
                if (parts[i] == "done") task.setCompletedDates({Task::dayText(clock->now())});
                if (parts[i] == "before") task.setCompletedDates({QStringLiteral("2026-05-20")});
                if (parts[i] == "pinned") task.setPinned(true);
                if (parts[i].startsWith("tag=")) task.setTags({parts[i].mid(4)});
                if (parts[i] == "note") task.setNote(QStringLiteral("a note"));
            }
            if (!TaskListManager::instance().createTask(task, onlyLocal))
                QTest::qFail("the fixture's event was not stored", __FILE__, __LINE__);
            clock->advance(1000);
            names << parts[0];
        }
        return names;
    }

    // The stored events of `level` in the board's order without filters.
    QList<Task> quadrant(TaskLevel level) const {
        TaskQueries q(TarnvelManager::store(TarnvelManager::kTaskStore));
        return q.readFourQuadrantTasksFromLocal(TaskQueries::markOfLevel(level),
                                                FourQuadrantController::unfilteredConfig());
    }

    // "A0 B1 C2" for the level's events: name and order index.
    QString describe(TaskLevel level) const {
        QStringList out;
        for (const Task& t : quadrant(level)) out << t.name() + QString::number(t.sortIndex());
        return out.join(' ');
    }

    std::optional<Task> byName(const QString& name) const {
        for (int l = 0; l < 4; ++l)
            for (const Task& t : quadrant(*fromIndex<TaskLevel>(l)))
                if (t.name() == name) return t;
        return std::nullopt;
    }

    // Names of the events whose update time is `at`.
    QStringList writtenAt(const QDateTime& at) const {
        QStringList out;
        for (int l = 0; l < 4; ++l)
            for (const Task& t : quadrant(*fromIndex<TaskLevel>(l)))
                if (t.updatedTime() == at) out << t.name();
        out.sort();
        return out;
    }

private:
    // The database and the caches live here, for all tests of the program.
    testsupport::TempHome home_{false};
};

}  // namespace boardtest
