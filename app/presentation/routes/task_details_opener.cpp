/*
 * Builds the event editor through a replaceable factory and pushes it through
 * AppGetNavigation::to2. open takes the factory once, then captures it with copies of the task,
 * level and start time in a builder, so the page is built later from those values.
 */
#include "presentation/routes/task_details_opener.h"

#include "core/get/get.h"
#include "presentation/routes/app_get_navigation.h"
#include "presentation/pages/task_details/task_details_page.h"

namespace {

TaskDetailsOpener::Factory defaultFactory() {
    return
        [](std::optional<Task> task, std::optional<TaskLevel> level, std::optional<QDateTime> startTime) -> QWidget* {
            return new TaskDetailsPage(std::move(task), level, std::move(startTime));
        };
}

}  // namespace

NavigationFuture TaskDetailsOpener::open(std::optional<Task> task, std::optional<TaskLevel> level,
                                         std::optional<QDateTime> startTime, std::optional<int> navigatorId) {
    const Factory build = factory();
    return AppGetNavigation::to2([build, task, level, startTime]() { return build(task, level, startTime); },
                                 navigatorId);
}

TaskDetailsOpener::Factory TaskDetailsOpener::factory() {
    // A registered Editor whose build is empty falls back to the default factory.
    if (const Editor* editor = Get::find<Editor>(); editor && editor->build) return editor->build;
    return defaultFactory();
}
