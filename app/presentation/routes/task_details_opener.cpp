#include "presentation/routes/task_details_opener.h"

#include "presentation/routes/app_get_navigation.h"
#include "presentation/pages/task_details/task_details_page.h"

namespace {

TaskDetailsOpener::Factory defaultFactory() {
    return
        [](std::optional<Task> task, std::optional<TaskLevel> level, std::optional<QDateTime> startTime) -> QWidget* {
            return new TaskDetailsPage(std::move(task), level, std::move(startTime));
        };
}

TaskDetailsOpener::Factory& slot() {
    static TaskDetailsOpener::Factory factory = defaultFactory();
    return factory;
}

}  // namespace

NavigationFuture TaskDetailsOpener::open(std::optional<Task> task, std::optional<TaskLevel> level,
                                         std::optional<QDateTime> startTime, std::optional<int> navigatorId) {
    const Factory build = slot();
    return AppGetNavigation::to2([build, task, level, startTime]() { return build(task, level, startTime); },
                                 navigatorId);
}

void TaskDetailsOpener::setFactory(Factory factory) { slot() = factory ? std::move(factory) : defaultFactory(); }

const TaskDetailsOpener::Factory& TaskDetailsOpener::factory() { return slot(); }
