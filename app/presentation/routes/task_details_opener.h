#pragma once
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/constants/app_enums.h"
#include "data/models/task.h"
#include "presentation/routes/navigation_future.h"

// Opens the event editor: with an event to change it, with a level for a new
// event in that quadrant, with a start time for a new event at that time, or
// with nothing for a new event with the editor's defaults. The page comes
// from a factory so that tests can put a light page in its place.
class TaskDetailsOpener {
public:
    using Factory = std::function<QWidget*(std::optional<Task>, std::optional<TaskLevel>, std::optional<QDateTime>)>;

    // Pushes the editor on the navigator `navigatorId` (none: the root).
    static NavigationFuture open(std::optional<Task> task, std::optional<TaskLevel> level,
                                 std::optional<QDateTime> startTime, std::optional<int> navigatorId);
    // The editor to build; an empty factory restores the default, which
    // builds TaskDetailsPage.
    static void setFactory(Factory factory);
    static const Factory& factory();
};
