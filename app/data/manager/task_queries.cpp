#include "data/manager/task_queries.h"

#include "core/constants/app_constants.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <cstring>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/task_event_cache.h"
#include "data/providers/tarnvel_manager.h"
#include <memory>
#include <string>
#include "docdb/sort_by_fields.h"
#include "jsonutil/json_util.h"
#include "recurrence/recurrence_rule.h"
#include "recurrence/rule_reader.h"
#include "timebase/clock.h"

namespace json = boost::json;
using docdb::Filter;
using recurrence::Frequency;
using recurrence::RecurrenceRule;

namespace {

// The bounds and calendar values of "today", taken once per query so that
// one query never straddles midnight.
struct Today {
    qint64 t0 = 0;
    qint64 t1 = 0;
    recurrence::Weekday weekday = recurrence::Weekday::Monday;
    int day = 1;
    int month = 1;

    static Today now() {
        Today t;
        const QDateTime zero = DateTimeUtils::todayZero();
        t.t0 = zero.toMSecsSinceEpoch();
        t.t1 = DateTimeUtils::tomorrowZero().toMSecsSinceEpoch();
        const QDate date = zero.date();
        t.weekday = recurrence::weekdayOf(date);
        t.day = date.day();
        t.month = date.month();
        return t;
    }
};

using Keys = StoredEventKeys;
// Which records a query takes, decided on their keys.
using Selection = std::function<bool(const Keys&)>;

bool every1(const RecurrenceRule& rule, Frequency frequency) {
    return rule.frequency == frequency && rule.interval == 1;
}

bool byDayHolds(const RecurrenceRule& rule, recurrence::Weekday day) {
    return std::any_of(rule.byDay.begin(), rule.byDay.end(),
                       [day](const recurrence::WeekdayNum& d) { return d.ordinal == 0 && d.day == day; });
}

bool weeklyToday(const RecurrenceRule& r, const Today& t) {
    return every1(r, Frequency::Weekly) && byDayHolds(r, t.weekday);
}
bool monthlyToday(const RecurrenceRule& r, const Today& t) {
    return every1(r, Frequency::Monthly) && r.byMonthDay.contains(t.day);
}
bool yearlyToday(const RecurrenceRule& r, const Today& t) {
    return every1(r, Frequency::Yearly) && r.byMonth.contains(t.month) && r.byMonthDay.contains(t.day);
}

bool dueToday(const Keys& k, const Today& t) {
    const auto& r = k.rule();
    if (!r) return false;
    const RecurrenceRule& rule = *r;
    return every1(rule, Frequency::Daily) || weeklyToday(rule, t) || monthlyToday(rule, t) || yearlyToday(rule, t);
}

bool startsToday(const Keys& k, const Today& t) { return k.start && *k.start >= t.t0 && *k.start < t.t1; }

bool isDeletedAs(const Keys& k, bool deleted) { return k.deleted == deleted; }

// Every one of `parts` holds.
Selection allOf(std::vector<Selection> parts) {
    return [parts = std::move(parts)](const Keys& k) {
        for (const auto& p : parts) {
            if (!p(k)) return false;
        }
        return true;
    };
}

Selection ruleSelection(bool (*test)(const RecurrenceRule&, const Today&), const Today& t) {
    return [test, t](const Keys& k) { return k.rule() && test(*k.rule(), t); };
}

Selection every1Selection(Frequency frequency) {
    return [frequency](const Keys& k) { return k.rule() && every1(*k.rule(), frequency); };
}

Selection levelSelection(TaskLevel level) {
    return [l = toIndex(level)](const Keys& k) { return k.hasLevel(l); };
}

// The tag is compared as a whole text: no character of it has a meaning. A
// default tag is found under its text in either language.
std::vector<std::string> tagTexts(const QString& tag) {
    std::vector<std::string> out;
    for (const QString& text : AppConstants::sameTag(tag)) out.push_back(text.toStdString());
    return out;
}

bool holdsAny(const json::array* tags, const std::vector<std::string>& wanted) {
    for (const std::string& text : wanted)
        if (Keys::holds(tags, text)) return true;
    return false;
}

Selection tagSelection(const QString& tag) {
    return [wanted = tagTexts(tag)](const Keys& k) { return holdsAny(k.tags, wanted); };
}

Selection listSelection(const QString& mark) {
    if (TaskQueries::isDeletedMark(mark)) return [](const Keys& k) { return isDeletedAs(k, true); };
    const Today t = Today::now();
    Selection f;
    if (mark == QLatin1String(TaskQueries::kToday))
        f = [t](const Keys& k) { return startsToday(k, t) || dueToday(k, t); };
    else if (mark == QLatin1String(TaskQueries::kNextAll))
        f = [t](const Keys& k) { return k.start && *k.start >= t.t1; };
    else if (mark == QLatin1String(TaskQueries::kBeforeToday))
        f = [t](const Keys& k) { return k.start && *k.start < t.t0; };
    else if (mark == QLatin1String(TaskQueries::kRepeatNever))
        f = [](const Keys& k) { return k.noRule; };
    else if (mark == QLatin1String(TaskQueries::kRepeatDay) || mark == QLatin1String(TaskQueries::kRepeatDayAll))
        f = every1Selection(Frequency::Daily);
    else if (mark == QLatin1String(TaskQueries::kRepeatWeek))
        f = ruleSelection(weeklyToday, t);
    else if (mark == QLatin1String(TaskQueries::kRepeatWeekAll))
        f = every1Selection(Frequency::Weekly);
    else if (mark == QLatin1String(TaskQueries::kRepeatMonth))
        f = ruleSelection(monthlyToday, t);
    else if (mark == QLatin1String(TaskQueries::kRepeatMonthAll))
        f = every1Selection(Frequency::Monthly);
    else if (mark == QLatin1String(TaskQueries::kRepeatYear))
        f = ruleSelection(yearlyToday, t);
    else if (mark == QLatin1String(TaskQueries::kRepeatYearAll))
        f = every1Selection(Frequency::Yearly);
    else if (const auto level = TaskQueries::levelOfMark(mark))
        f = levelSelection(*level);
    else if (mark.startsWith(QLatin1String(TaskQueries::kTags)))
        f = tagSelection(mark.mid(int(std::strlen(TaskQueries::kTags))));
    if (!f) return [](const Keys& k) { return isDeletedAs(k, false); };
    return [f = std::move(f)](const Keys& k) { return isDeletedAs(k, false) && f(k); };
}

Selection boardSelection(const QString& mark, const QuadrantConfig& config) {
    const Today t = Today::now();
    std::vector<Selection> parts;
    const bool deleted = TaskQueries::isDeletedMark(mark);
    if (!deleted) {
        if (const auto level = TaskQueries::levelOfMark(mark)) parts.push_back(levelSelection(*level));
    }
    parts.push_back([deleted](const Keys& k) { return isDeletedAs(k, deleted); });
    switch (config.repeat) {
    case ShowRepeat::ALL: break;
    case ShowRepeat::NEVER: parts.push_back([](const Keys& k) { return k.noRule; }); break;
    case ShowRepeat::DAY: parts.push_back(every1Selection(Frequency::Daily)); break;
    case ShowRepeat::WEEK: parts.push_back(every1Selection(Frequency::Weekly)); break;
    case ShowRepeat::MONTH: parts.push_back(every1Selection(Frequency::Monthly)); break;
    case ShowRepeat::YEAR: parts.push_back(every1Selection(Frequency::Yearly)); break;
    }
    switch (config.showTimeScope) {
    case ShowTimeScope::ALL: break;
    case ShowTimeScope::BEFORE: parts.push_back([t](const Keys& k) { return k.start && *k.start < t.t0; }); break;
    case ShowTimeScope::TODAY:
        parts.push_back([t](const Keys& k) {
            if (startsToday(k, t)) return true;
            if (k.start && k.end && *k.start < t.t0 && *k.end >= t.t0) return true;
            return dueToday(k, t);
        });
        break;
    case ShowTimeScope::AFTER: parts.push_back([t](const Keys& k) { return k.end && *k.end >= t.t1; }); break;
    }
    return allOf(std::move(parts));
}

// Sorts as the store's finder would when every entry is indexed and every
// order is by a time the index holds: two whole numbers compare in the
// JSON order as numbers, and no record is looked into. False, leaving
// `found` as it is, otherwise.
bool sortByIndexedTimes(std::vector<const TaskEventCache::Entry*>& found, const std::vector<docdb::SortOrder>& orders) {
    if (orders.empty() || found.size() < 2) return true;
    for (const auto& order : orders) {
        if (order.field != "createdTime" && order.field != "startTime" && order.field != "updateTime") return false;
    }
    for (const auto* e : found) {
        if (!e->indexed) return false;
    }
    // An indexed entry stores each of these times as a whole number; each
    // is read once, not at every comparison.
    const std::size_t n = orders.size();
    std::vector<qint64> times(found.size() * n);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const TaskEventCache::Entry* e = found[i];
        for (std::size_t j = 0; j < n; ++j) {
            const std::string& field = orders[j].field;
            times[i * n + j] = field == "createdTime" ? e->created.value_or(0)
                               : field == "startTime" ? e->keys.start.value_or(0)
                                                      : e->update;
        }
    }
    std::vector<std::size_t> order(found.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < n; ++j) {
            const qint64 x = times[a * n + j], y = times[b * n + j];
            if (x != y) return orders[j].ascending ? x < y : x > y;
        }
        return false;
    });
    std::vector<const TaskEventCache::Entry*> sorted;
    sorted.reserve(found.size());
    for (const std::size_t i : order) sorted.push_back(found[i]);
    found = std::move(sorted);
    return true;
}

// The selection as a filter of the store: the same records.
Filter asFilter(Selection selection) {
    return Filter::custom(
        [selection = std::move(selection)](const json::value& v) { return selection(Keys::read(v)); });
}

// An event found by a query with the keys its order needs, read from the
// stored record (a converted event would give absent times a default of now).
// An indexed entry is decoded only when the result is handed out.
struct Row {
    const TaskEventCache::Entry* entry = nullptr;
    // The entry's key when it is a number (every event's is), taken while
    // the entry is at hand: after the sort the entries are visited out of
    // their order in memory.
    std::optional<std::int64_t> number;
    // Set for a record converted at this query.
    std::shared_ptr<const Task> task;
    bool done = false;
    bool pinned = false;
    qint64 sortIndex = 0;
    qint64 update = std::numeric_limits<qint64>::min();
};

// The found entries of one query as rows.
class RowBuilder {
public:
    explicit RowBuilder(std::shared_ptr<TaskEventCache> cache, TaskQueries::TagChoice tags = {})
        : cache_(std::move(cache)),
          tags_(std::move(tags)),
          wantedTags_(tagTexts(tags_.tag)),
          wantedTagTexts_(AppConstants::sameTag(tags_.tag)),
          today_(Task::dayText(timebase::Clock::instance().now()).toStdString()) {}

    void add(const TaskEventCache::Entry& e) {
        const json::value& value = *e.stored;
        if (!value.is_object()) {
            Log::e(QStringLiteral("Skipped an unreadable event record (not an object) under key %1")
                       .arg(QString::fromStdString(docdb::keyToString(e.key))));
            return;
        }
        Row row;
        row.entry = &e;
        if (const auto* n = std::get_if<std::int64_t>(&e.key)) row.number = *n;
        if (e.indexed) {
            if (!tagsTaken(e.keys.tags)) return;
            row.done = TaskEventCache::doneOn(e, today_);
        } else {
            row.task = TaskEventCache::read(e.key, value);
            if (!row.task) return;
            if (!tagsTaken(row.task->tags().value_or(QStringList()))) return;
            row.done = row.task->isCompleted();
        }
        row.pinned = e.pinned;
        row.sortIndex = e.sortIndex;
        row.update = e.update;
        rows.push_back(std::move(row));
    }

    // The rows' events, decoded now.
    QList<Task> tasks(const std::vector<Row>& found) const {
        QList<Task> out;
        out.reserve(qsizetype(found.size()));
        for (const auto& row : found) {
            if (row.task) {
                out.append(*row.task);
                continue;
            }
            if (const auto task = cache_->decode(*row.entry)) out.append(*task);
        }
        return out;
    }

    // The rows as a list decoded when read.
    EventList events(const std::vector<Row>& found) const {
        EventList out;
        out.reserve(found.size());
        for (const auto& row : found) {
            if (row.task) {
                out.appendDecoded(row.task, row.done);
            } else {
                // The id is looked up in the index when asked for: a reload
                // copies no text per row.
                out.appendIndexed(cache_, row.number ? docdb::RecordKey(*row.number) : row.entry->key, row.done);
            }
        }
        return out;
    }

    std::vector<Row> rows;

private:
    using Kind = TaskQueries::TagChoice::Kind;
    bool tagsTaken(const json::array* tags) const {
        switch (tags_.kind) {
        case Kind::Any: return true;
        case Kind::Untagged: return !tags || tags->empty();
        case Kind::Tag: return holdsAny(tags, wantedTags_);
        }
        return true;
    }
    bool tagsTaken(const QStringList& tags) const {
        switch (tags_.kind) {
        case Kind::Any: return true;
        case Kind::Untagged: return tags.isEmpty();
        case Kind::Tag:
            for (const QString& text : wantedTagTexts_)
                if (tags.contains(text)) return true;
            return false;
        }
        return true;
    }

    std::shared_ptr<TaskEventCache> cache_;
    TaskQueries::TagChoice tags_;
    std::vector<std::string> wantedTags_;
    QStringList wantedTagTexts_;
    std::string today_;
};

void byNewestUpdate(std::vector<Row>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.update > b.update; });
}

// The hand-made order of open events: sort index ascending, then newest
// update; the board puts pinned events before all others.
void byHandOrder(std::vector<Row>& rows, bool pinnedFirst) {
    std::stable_sort(rows.begin(), rows.end(), [pinnedFirst](const Row& a, const Row& b) {
        if (pinnedFirst && a.pinned != b.pinned) return a.pinned;
        if (a.sortIndex != b.sortIndex) return a.sortIndex < b.sortIndex;
        return a.update > b.update;
    });
}

// Splits into open and done events, each in its given order.
std::pair<std::vector<Row>, std::vector<Row>> split(const std::vector<Row>& rows) {
    std::vector<Row> open, done;
    open.reserve(rows.size());
    for (const auto& row : rows) (row.done ? done : open).push_back(row);
    return {std::move(open), std::move(done)};
}

// A quadrant's rows as the board lists them: the open ones in their
// hand-made order with pinned ones first, then, unless hidden, the done ones
// by newest update.
std::vector<Row> inBoardOrder(const std::vector<Row>& rows, bool hideDone) {
    auto [open, done] = split(rows);
    byHandOrder(open, true);
    if (!hideDone) {
        byNewestUpdate(done);
        open.insert(open.end(), done.begin(), done.end());
    }
    return std::move(open);
}

}  // namespace

std::optional<TaskLevel> TaskQueries::levelOfMark(const QString& mark) {
    if (mark == QLatin1String(kImportantUrgent)) return TaskLevel::IMP_UGT;
    if (mark == QLatin1String(kImportantNoUrgent)) return TaskLevel::IMP_NO_UGT;
    if (mark == QLatin1String(kNoImportantUrgent)) return TaskLevel::UGT_NO_IMP;
    if (mark == QLatin1String(kNoImportantNoUrgent)) return TaskLevel::NO_IMP_NO_UGT;
    return std::nullopt;
}

QString TaskQueries::markOfLevel(TaskLevel level) {
    switch (level) {
    case TaskLevel::IMP_UGT: return QString::fromLatin1(kImportantUrgent);
    case TaskLevel::IMP_NO_UGT: return QString::fromLatin1(kImportantNoUrgent);
    case TaskLevel::UGT_NO_IMP: return QString::fromLatin1(kNoImportantUrgent);
    case TaskLevel::NO_IMP_NO_UGT: return QString::fromLatin1(kNoImportantNoUrgent);
    }
    return QString();
}

bool TaskQueries::isDeletedMark(const QString& mark) { return mark.startsWith(QLatin1String(kDeleted)); }

TaskQueries::TaskQueries(docdb::Store store) : store_(std::move(store)), cache_(TaskEventCache::of(store_)) {}

std::optional<TaskQueries> TaskQueries::local() {
    if (!TarnvelManager::database()) return std::nullopt;
    return TaskQueries(TarnvelManager::store(TarnvelManager::kTaskStore));
}

Filter TaskQueries::listFilter(const QString& mark) { return asFilter(listSelection(mark)); }

Filter TaskQueries::boardFilter(const QString& mark, const QuadrantConfig& config) {
    return asFilter(boardSelection(mark, config));
}

// The entries that `selection` takes, in store order, or in `orders` (ties in
// store order) as the store's finder sorts them.
template <class Visit>
void TaskQueries::select(const std::function<bool(const StoredEventKeys&)>& selection,
                         const std::vector<docdb::SortOrder>& orders, std::size_t limit, Visit&& visit) const {
    const auto& entries = cache_->entries();
    std::vector<const TaskEventCache::Entry*> found;
    for (const auto& entry : entries) {
        // Passing by anyway: events decoded for screens since closed go.
        TaskEventCache::releaseIfUnused(entry);
        if (!selection(entry.keys)) continue;
        found.push_back(&entry);
        if (orders.empty() && limit > 0 && found.size() >= limit) break;
    }
    if (!sortByIndexedTimes(found, orders))
        docdb::sortByFields(found, orders,
                            [](const TaskEventCache::Entry* e) -> const json::value& { return *e->stored; });
    for (const auto* entry : found) visit(*entry);
}

QList<Task> TaskQueries::readFourQuadrantTasksFromLocal(const QString& mark, const QuadrantConfig& config) const {
    return readFourQuadrantEventsFromLocal(mark, config).toList();
}

EventList TaskQueries::readFourQuadrantEventsFromLocal(const QString& mark, const QuadrantConfig& config,
                                                       const TagChoice& tags) const {
    RowBuilder b(cache_, tags);
    select(boardSelection(mark, config), {}, 0, [&](const auto& e) { b.add(e); });
    return b.events(inBoardOrder(b.rows, config.hideDoneTasks));
}

std::array<EventList, 4> TaskQueries::readFourQuadrantsFromLocal(const QuadrantConfig& config,
                                                                 const TagChoice& tags) const {
    // No quadrant mark: every level the filters take, split by level below.
    const Selection selection = boardSelection(QString(), config);
    std::vector<RowBuilder> builders;
    for (int level = 0; level < 4; ++level) builders.emplace_back(cache_, tags);
    select(selection, {}, 0, [&](const auto& e) {
        for (int level = 0; level < 4; ++level) {
            if (!e.keys.hasLevel(level)) continue;
            builders[std::size_t(level)].add(e);
            break;
        }
    });
    std::array<EventList, 4> out;
    for (std::size_t level = 0; level < 4; ++level)
        out[level] = builders[level].events(inBoardOrder(builders[level].rows, config.hideDoneTasks));
    return out;
}

// With a config, the store sorts by "completedDates" first when done events
// sink, then by the chosen `showOrder`; the open events then take their
// hand-made order (sort index, newest update, ties as the store sorted them)
// and the done ones follow by newest update, unless `hideDoneTasks` drops
// them. Done events thus always follow the open ones in such a list.
// The recycle bin is listed by newest update and leaves the config alone.
template <class Finish>
auto TaskQueries::readList(const QString& mark, const Selection& also, const std::optional<TaskConfig>& config,
                           Finish&& finish) const {
    const Selection selection = also ? allOf({listSelection(mark), also}) : listSelection(mark);
    RowBuilder b(cache_);
    const auto add = [&](const auto& e) { b.add(e); };
    if (!config) {
        select(selection, {}, 0, add);
        return finish(b, b.rows);
    }
    if (isDeletedMark(mark)) {
        select(selection, {{"updateTime", false}}, 0, add);
        return finish(b, b.rows);
    }
    std::vector<docdb::SortOrder> orders;
    if (config->sinkDoneTasks) orders.push_back({"completedDates", true});
    switch (config->showOrder) {
    case ShowOrder::NO_ORDER: break;
    case ShowOrder::START_TIME_ASE:
        orders.push_back({"startTime", true});
        orders.push_back({"createdTime", false});
        break;
    case ShowOrder::ADD_TIME_DESC:
        orders.push_back({"createdTime", false});
        orders.push_back({"startTime", true});
        break;
    case ShowOrder::UPDATE_TIME_DESC: orders.push_back({"updateTime", false}); break;
    }
    select(selection, orders, 0, add);
    auto [open, done] = split(b.rows);
    byHandOrder(open, false);
    if (!config->hideDoneTasks) {
        byNewestUpdate(done);
        open.insert(open.end(), done.begin(), done.end());
    }
    return finish(b, open);
}

QList<Task> TaskQueries::readListTasksFromLocal(const QString& mark, const std::optional<TaskConfig>& config) const {
    return readList(mark, {}, config, [](const RowBuilder& b, const std::vector<Row>& rows) { return b.tasks(rows); });
}

EventList TaskQueries::readListEventsFromLocal(const QString& mark, const std::optional<TaskConfig>& config) const {
    return readList(mark, {}, config, [](const RowBuilder& b, const std::vector<Row>& rows) { return b.events(rows); });
}

EventList TaskQueries::readListEventsFromLocal(const QString& mark, const Selection& also,
                                               const std::optional<TaskConfig>& config) const {
    // A stable order keeps the relative order of any part of what it sorts.
    return readList(mark, also, config,
                    [](const RowBuilder& b, const std::vector<Row>& rows) { return b.events(rows); });
}

void TaskQueries::visitCalendarRecords(qint64 fromMs, qint64 toMs,
                                       const std::function<void(const json::object&)>& visit) const {
    const Selection outsideBin = listSelection(QString());
    const auto mayShow = [&](const Keys& k) {
        if (!outsideBin(k)) return false;
        if (!k.start || !k.end) return true;
        // Every occurrence of a rule starts at or after the event's start.
        if (!k.noRule) return *k.start <= toMs;
        return std::max(*k.start, *k.end) >= fromMs && *k.start <= toMs;
    };
    select(mayShow, {}, 0, [&](const TaskEventCache::Entry& e) {
        if (!e.stored->is_object()) {
            Log::e(QStringLiteral("Skipped an unreadable event record (not an object) under key %1")
                       .arg(QString::fromStdString(docdb::keyToString(e.key))));
            return;
        }
        visit(e.stored->get_object());
    });
}

template <class Finish>
auto TaskQueries::readTodayFinished(Finish&& finish) const {
    const Today t = Today::now();
    RowBuilder b(cache_);
    select([t](const Keys& k) { return startsToday(k, t) || k.rule().has_value(); }, {}, 0,
           [&](const auto& e) { b.add(e); });
    auto [open, done] = split(b.rows);
    byNewestUpdate(done);
    return finish(b, done);
}

QList<Task> TaskQueries::readTodayFinishedListTasksFromLocal() const {
    return readTodayFinished([](const RowBuilder& b, const std::vector<Row>& rows) { return b.tasks(rows); });
}

EventList TaskQueries::readTodayFinishedEventsFromLocal() const {
    return readTodayFinished([](const RowBuilder& b, const std::vector<Row>& rows) { return b.events(rows); });
}

void TaskQueries::tallyEvents(const Selection& selection, const std::function<void(const Tallied&)>& visit) const {
    const std::string today = Task::dayText(timebase::Clock::instance().now()).toStdString();
    select(selection, {}, 0, [&](const TaskEventCache::Entry& e) {
        const json::value& value = *e.stored;
        if (!value.is_object()) {
            Log::e(QStringLiteral("Skipped an unreadable event record (not an object) under key %1")
                       .arg(QString::fromStdString(docdb::keyToString(e.key))));
            return;
        }
        if (e.indexed) {
            visit(Tallied(e.keys, &value.get_object(), nullptr, TaskEventCache::doneOn(e, today)));
            return;
        }
        // It converts differently at each reading (a missing time, id or
        // tag list): converted here, as a list would convert it.
        const auto task = TaskEventCache::read(e.key, value);
        if (task) visit(Tallied(e.keys, nullptr, task.get(), task->isCompleted()));
    });
}

TaskQueries::Selection TaskQueries::selectionOfList(const QString& mark) { return listSelection(mark); }

TaskLevel TaskQueries::Tallied::level() const {
    if (task_) return task_->level();
    // A level the index found stored as that number is the one the
    // conversion reads.
    for (int level = 0; level < 4; ++level)
        if (keys_->hasLevel(level)) return fromIndex<TaskLevel>(level).value_or(TaskLevel::IMP_NO_UGT);
    // As the conversion reads it: a whole number naming a level, else the default.
    const TaskLevel fallback = TaskLevel::IMP_NO_UGT;
    const json::value* v = stored_->if_contains("level");
    if (!v) return fallback;
    const auto n = jsonutil::exactInteger(*v);
    return n ? fromIndex<TaskLevel>(*n).value_or(fallback) : fallback;
}

const json::array* TaskQueries::Tallied::completedDates() const {
    const json::array* days = keys_->completedDates;
    if (!days) return nullptr;
    for (const json::value& d : *days)
        if (!d.is_string()) return nullptr;
    return days;
}

bool TaskQueries::Tallied::hasCompletedDates() const {
    if (task_) return !task_->completedDates().value_or(QStringList()).isEmpty();
    const json::array* days = completedDates();
    return days && !days->empty();
}

bool TaskQueries::Tallied::isCompletedOn(std::string_view dayText) const {
    if (task_)
        return task_->completedDates()
            .value_or(QStringList())
            .contains(QString::fromUtf8(dayText.data(), qsizetype(dayText.size())));
    return StoredEventKeys::holds(completedDates(), dayText);
}

QList<Task> TaskQueries::readFourQuadrantFinishedTasksFromLocal(const QString& quadrantMark, const QDate& day) const {
    const auto level = levelOfMark(quadrantMark);
    if (!level) {
        Log::w(QStringLiteral("Finished events asked for a mark that is no quadrant: %1").arg(quadrantMark));
        return {};
    }
    const std::string dayText = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    RowBuilder b(cache_);
    select([l = toIndex(*level),
            dayText](const Keys& k) { return k.hasLevel(l) && Keys::holds(k.completedDates, dayText); },
           {}, 0, [&](const auto& e) { b.add(e); });
    return b.tasks(b.rows);
}

std::optional<Task> TaskQueries::readTaskWithId(const QString& objectId) const {
    // The store's index of ids gives the record; the first in store order.
    const auto keys = store_.keysWhere("objectId", objectId.toStdString());
    if (keys.empty()) return std::nullopt;
    const TaskEventCache::Entry* entry = cache_->find(keys.front());
    if (!entry) return std::nullopt;
    RowBuilder b(cache_);
    b.add(*entry);
    const QList<Task> found = b.tasks(b.rows);
    if (found.isEmpty()) return std::nullopt;
    return found.front();
}

QHash<QString, QString> TaskQueries::readNamesWithIds(const QSet<QString>& objectIds) const {
    QHash<QString, QString> out;
    if (objectIds.isEmpty()) return out;
    std::vector<std::string> wanted;
    wanted.reserve(std::size_t(objectIds.size()));
    for (const QString& id : objectIds) wanted.push_back(id.toStdString());
    // Each id's first record in store order is the one readTaskWithId takes.
    std::unordered_map<std::string_view, bool> seen;
    for (const std::string& id : wanted) seen.emplace(id, false);
    std::size_t left = wanted.size();
    for (const TaskEventCache::Entry& e : cache_->entries()) {
        if (!e.keys.objectId) continue;
        const auto at = seen.find(std::string_view(*e.keys.objectId));
        if (at == seen.end() || at->second) continue;
        at->second = true;
        const QString id = jsonutil::toQString(at->first);
        if (e.indexed) {
            // The conversion reads a name that is no text as none.
            out.insert(id, e.keys.name ? jsonutil::toQString(*e.keys.name) : QString());
        } else if (const std::optional<Task> task = readTaskWithId(id)) {
            out.insert(id, task->name());
        }
        if (--left == 0) break;
    }
    return out;
}

QList<Task> TaskQueries::readTasksMatchName(const QString& text) const { return readEventsMatchName(text).toList(); }

EventList TaskQueries::readEventsMatchName(const QString& text) const {
    // A byte search of UTF-8 texts finds exactly the character substrings.
    RowBuilder b(cache_);
    select([needle = text.toStdString()](
               const Keys& k) { return k.name && std::string_view(*k.name).find(needle) != std::string_view::npos; },
           {}, 0, [&](const auto& e) { b.add(e); });
    return b.events(b.rows);
}
