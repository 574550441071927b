#pragma once
// The read side of the event manager: every list of events the screens ask
// for, selected by a list mark ("TaskListToday", "TaskTags" + a tag, the
// quadrant marks, ...) and shaped by the board's or the event lists' display
// settings. Every call sees the store as it is at that moment and hands out
// events of its own; the decoded records are kept between calls and read
// again when they change (TaskEventCache). Events are selected and ordered
// on the cache's index and decoded in full only when handed out. A record that cannot be read is
// logged and skipped.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/manager/event_list.h"
#include "data/models/quadrant_config.h"
#include "data/models/task.h"
#include "data/models/task_config.h"
#include "docdb/filter.h"
#include "docdb/store.h"

class TaskEventCache;
struct StoredEventKeys;

// Which tags the board shows: all events, those without a tag, or those
// holding one tag (compared as a whole text).
struct EventTagChoice {
    enum class Kind { Any, Untagged, Tag } kind = Kind::Any;
    QString tag;
};

class TaskQueries {
public:
    // List marks.
    static constexpr const char* kToday = "TaskListToday";
    static constexpr const char* kNextAll = "TaskListNextAll";
    static constexpr const char* kBeforeToday = "TaskListBeforeToday";
    static constexpr const char* kRepeatNever = "TaskListRepeatNever";
    static constexpr const char* kRepeatDay = "TaskListRepeatDay";
    static constexpr const char* kRepeatDayAll = "TaskListRepeatDayAll";
    static constexpr const char* kRepeatWeek = "TaskListRepeatWeek";
    static constexpr const char* kRepeatWeekAll = "TaskListRepeatWeekAll";
    static constexpr const char* kRepeatMonth = "TaskListRepeatMonth";
    static constexpr const char* kRepeatMonthAll = "TaskListRepeatMonthAll";
    static constexpr const char* kRepeatYear = "TaskListRepeatYear";
    static constexpr const char* kRepeatYearAll = "TaskListRepeatYearAll";
    static constexpr const char* kImportantUrgent = "TaskListImportantUrgent";
    static constexpr const char* kImportantNoUrgent = "TaskListImportantNoUrgent";
    static constexpr const char* kNoImportantUrgent = "TaskListNoImportantUrgent";
    static constexpr const char* kNoImportantNoUrgent = "TaskListNoImportantNoUrgent";
    static constexpr const char* kTags = "TaskTags";            // followed by the tag
    static constexpr const char* kDeleted = "TaskListDeleted";  // any mark starting so: the recycle bin
    static constexpr const char* kDefault = "TaskListDefault";

    // Which records a query takes, told on their keys.
    using Selection = std::function<bool(const StoredEventKeys&)>;

    explicit TaskQueries(docdb::Store store);
    // The queries of the open database's event store; none while no
    // database is open (a failed start-up), when a screen shows no events.
    static std::optional<TaskQueries> local();

    // The level of a quadrant mark; none for any other mark.
    static std::optional<TaskLevel> levelOfMark(const QString& mark);
    static QString markOfLevel(TaskLevel level);
    static bool isDeletedMark(const QString& mark);

    // One quadrant of the board (or the recycle bin for a deleted mark):
    // open events first (pinned, then sort index ascending, then newest
    // update), then, unless hidden, the done ones by newest update.
    QList<Task> readFourQuadrantTasksFromLocal(const QString& mark, const QuadrantConfig& config) const;
    using TagChoice = EventTagChoice;
    // The same quadrant, only the events with `tags`, each decoded when read.
    EventList readFourQuadrantEventsFromLocal(const QString& mark, const QuadrantConfig& config,
                                              const TagChoice& tags = {}) const;
    // The four quadrants at once, in level order, as the board reloads them
    // after every change: one pass over the store instead of four.
    std::array<EventList, 4> readFourQuadrantsFromLocal(const QuadrantConfig& config, const TagChoice& tags = {}) const;
    // The events of a list. Without a config in the store's order; with one
    // in the config's order (see the implementation for the details).
    QList<Task> readListTasksFromLocal(const QString& mark,
                                       const std::optional<TaskConfig>& config = std::nullopt) const;
    // The same events, each decoded when read: a list screen shows a few
    // rows of lists that may hold tens of thousands.
    EventList readListEventsFromLocal(const QString& mark,
                                      const std::optional<TaskConfig>& config = std::nullopt) const;
    // Those of the same events that `also` takes, in the same order.
    EventList readListEventsFromLocal(const QString& mark, const Selection& also,
                                      const std::optional<TaskConfig>& config) const;
    // For the calendar: the stored records of the events outside the recycle
    // bin that may have an occurrence between `fromMs` and `toMs`, in the
    // store's order, as they are on disk (what a record lacks stays absent;
    // a decoded event fills in defaults such as a start of now), told on the
    // stored times alone: an event that repeats and starts before `toMs`, any
    // other that overlaps the span, and every event whose start or end is not
    // stored as a number. The records are valid only during the call.
    void visitCalendarRecords(qint64 fromMs, qint64 toMs,
                              const std::function<void(const boost::json::object&)>& visit) const;
    // Events starting today or repeating, done now, newest update first;
    // the recycle bin included.
    QList<Task> readTodayFinishedListTasksFromLocal() const;
    // The same events, each decoded when read.
    EventList readTodayFinishedEventsFromLocal() const;
    // The events of a quadrant completed on `day`, the recycle bin included.
    // Empty for a mark that is not a quadrant's.
    QList<Task> readFourQuadrantFinishedTasksFromLocal(const QString& quadrantMark, const QDate& day) const;
    std::optional<Task> readTaskWithId(const QString& objectId) const;
    // The names of those of the events with these ids that are stored, each
    // as readTaskWithId would give it, found in one pass over the index: the
    // events that focus periods point at are named without decoding them.
    QHash<QString, QString> readNamesWithIds(const QSet<QString>& objectIds) const;
    // Events whose name contains `text` literally (case-sensitive).
    QList<Task> readTasksMatchName(const QString& text) const;
    // The same events, each decoded when read: a short text finds thousands.
    EventList readEventsMatchName(const QString& text) const;

    // One event found by `tallyEvents`, told from the index without
    // decoding it: what a figure that counts events needs to know.
    class Tallied {
    public:
        const StoredEventKeys& keys() const { return *keys_; }
        // Done at the moment of the tally.
        bool isCompleted() const { return done_; }
        // As the decoded event gives them.
        TaskLevel level() const;
        bool hasCompletedDates() const;
        bool isCompletedOn(std::string_view dayText) const;

    private:
        friend class TaskQueries;
        Tallied(const StoredEventKeys& keys, const boost::json::object* stored, const Task* task, bool done)
            : keys_(&keys), stored_(stored), task_(task), done_(done) {}
        // The completion days as the event reads them: null when absent or
        // not a list of texts.
        const boost::json::array* completedDates() const;

        const StoredEventKeys* keys_;
        // The stored record of an event that converts alike at every
        // reading; otherwise the event converted for this tally.
        const boost::json::object* stored_;
        const Task* task_;
        bool done_;
    };
    // Visits, in the store's order, every event that `selection` takes and
    // that a list of them would hold (unreadable records are logged and
    // skipped), without decoding the events.
    void tallyEvents(const Selection& selection, const std::function<void(const Tallied&)>& visit) const;

    // The selection of a list mark, the one `listFilter` filters by.
    static Selection selectionOfList(const QString& mark);
    // The filter of a list mark, as the event lists use it.
    static docdb::Filter listFilter(const QString& mark);
    // The filters of the board for a mark and its settings.
    static docdb::Filter boardFilter(const QString& mark, const QuadrantConfig& config);

private:
    // The rows of a list in the config's order, handed to `finish`.
    template <class Finish>
    auto readList(const QString& mark, const Selection& also, const std::optional<TaskConfig>& config,
                  Finish&& finish) const;
    template <class Finish>
    auto readTodayFinished(Finish&& finish) const;
    template <class Visit>
    void select(const std::function<bool(const StoredEventKeys&)>& selection,
                const std::vector<docdb::SortOrder>& orders, std::size_t limit, Visit&& visit) const;

    docdb::Store store_;
    std::shared_ptr<TaskEventCache> cache_;
};
