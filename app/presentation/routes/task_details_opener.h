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
// from a factory, so that a test can put a light page in its place.
class TaskDetailsOpener {
public:
    using Factory = std::function<QWidget*(std::optional<Task>, std::optional<TaskLevel>, std::optional<QDateTime>)>;

    // What builds the editor in place of TaskDetailsPage, found in the
    // registry (Get): a test registers one; with none registered the editor
    // itself is built.
    struct Editor {
        Factory build;
    };

    // Pushes the editor on the navigator `navigatorId` (none: the root).
    static NavigationFuture open(std::optional<Task> task, std::optional<TaskLevel> level,
                                 std::optional<QDateTime> startTime, std::optional<int> navigatorId);
    // The registered Editor's factory, else the one that builds
    // TaskDetailsPage.
    static Factory factory();
};
