#include "data/manager/task_queries.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <string_view>

#include "core/log/log.h"
#include "core/utils/date_time_utils.h"
#include "data/models/task_store_conversion.h"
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

std::optional<qint64> msField(const json::value& v, std::string_view name) {
    const json::value* f = Filter::field(v, name);
    if (!f) return std::nullopt;
    if (f->is_int64()) return f->get_int64();
    if (f->is_uint64()) return static_cast<qint64>(f->get_uint64());
    if (f->is_double()) return static_cast<qint64>(f->get_double());
    return std::nullopt;
}

bool boolField(const json::value& v, std::string_view name) {
    const json::value* f = Filter::field(v, name);
    return f && f->is_bool() && f->get_bool();
}

// The rule text, or empty when the record has none (absent, not a text, or
// only blanks).
std::string_view ruleText(const json::value& v) {
    const json::value* f = Filter::field(v, "repeatRule");
    if (!f || !f->is_string()) return {};
    std::string_view s = f->get_string();
    const auto first = s.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : s;
}

bool hasNoRule(const json::value& v) { return ruleText(v).empty(); }

// The record's rule when it has a readable one. A rule that cannot be read
// meets no rule condition (it is still not "no rule").
std::optional<RecurrenceRule> ruleOf(const json::value& v) {
    const std::string_view text = ruleText(v);
    if (text.empty()) return std::nullopt;
    auto result = recurrence::readRule(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return result.rule;
}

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

bool dueToday(const json::value& v, const Today& t) {
    const auto rule = ruleOf(v);
    if (!rule) return false;
    return every1(*rule, Frequency::Daily) || weeklyToday(*rule, t) || monthlyToday(*rule, t) ||
           yearlyToday(*rule, t);
}

bool startsToday(const json::value& v, const Today& t) {
    const auto start = msField(v, "startTime");
    return start && *start >= t.t0 && *start < t.t1;
}

Filter ruleFilter(bool (*test)(const RecurrenceRule&, const Today&), const Today& t) {
    return Filter::custom([test, t](const json::value& v) {
        const auto rule = ruleOf(v);
        return rule && test(*rule, t);
    });
}

Filter every1Filter(Frequency frequency) {
    return Filter::custom([frequency](const json::value& v) {
        const auto rule = ruleOf(v);
        return rule && every1(*rule, frequency);
    });
}

Filter noRuleFilter() { return Filter::custom(hasNoRule); }

Filter deletedFilter(bool deleted) {
    return Filter::custom([deleted](const json::value& v) { return boolField(v, "deleted") == deleted; });
}

Filter levelFilter(TaskLevel level) { return Filter::equals("level", json::value(toIndex(level))); }

Filter todayFilter(const Today& t) {
    return Filter::custom([t](const json::value& v) { return startsToday(v, t) || dueToday(v, t); });
}

Filter startBefore(qint64 bound) {
    return Filter::custom([bound](const json::value& v) {
        const auto start = msField(v, "startTime");
        return start && *start < bound;
    });
}

Filter startFrom(qint64 bound) {
    return Filter::custom([bound](const json::value& v) {
        const auto start = msField(v, "startTime");
        return start && *start >= bound;
    });
}

Filter endFrom(qint64 bound) {
    return Filter::custom([bound](const json::value& v) {
        const auto end = msField(v, "endTime");
        return end && *end >= bound;
    });
}

// The tag is compared as a whole text: no character of it has a meaning.
Filter tagFilter(const QString& tag) {
    return Filter::custom([wanted = tag.toStdString()](const json::value& v) {
        const json::value* f = Filter::field(v, "tags");
        if (!f || !f->is_array()) return false;
        for (const json::value& t : f->get_array()) {
            if (t.is_string() && std::string_view(t.get_string()) == wanted) return true;
        }
        return false;
    });
}

// An event found by a query with the keys its order needs, read from the
// stored record (a converted event would give absent times a default of now).
struct Row {
    Task task;
    bool done = false;
    bool pinned = false;
    qint64 sortIndex = 0;
    qint64 update = std::numeric_limits<qint64>::min();
};

std::vector<Row> toRows(const std::vector<docdb::Record>& records) {
    std::vector<Row> rows;
    rows.reserve(records.size());
    for (const auto& record : records) {
        if (!record.value.is_object()) {
            Log::e(QStringLiteral("Skipped an unreadable event record (not an object) under key %1")
                       .arg(QString::fromStdString(docdb::keyToString(record.key))));
            continue;
        }
        try {
            Row row{TaskStoreConversion::convertTarnvelToParseObject(record.value.get_object())};
            row.done = row.task.isCompleted();
            row.pinned = boolField(record.value, "pinned");
            row.sortIndex = msField(record.value, "sortIndex").value_or(0);
            row.update = msField(record.value, "updateTime").value_or(std::numeric_limits<qint64>::min());
            rows.push_back(std::move(row));
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("Skipped an unreadable event record under key %1: %2")
                       .arg(QString::fromStdString(docdb::keyToString(record.key)), QString::fromUtf8(e.what())));
        }
    }
    return rows;
}

QList<Task> tasksOf(std::vector<Row>& rows) {
    QList<Task> out;
    out.reserve(qsizetype(rows.size()));
    for (auto& row : rows) out.append(std::move(row.task));
    return out;
}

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
std::pair<std::vector<Row>, std::vector<Row>> split(std::vector<Row>&& rows) {
    std::vector<Row> open, done;
    open.reserve(rows.size());
    for (auto& row : rows) (row.done ? done : open).push_back(std::move(row));
    return {std::move(open), std::move(done)};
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

Filter TaskQueries::listFilter(const QString& mark) {
    if (isDeletedMark(mark)) return deletedFilter(true);
    const Today t = Today::now();
    Filter f;
    if (mark == QLatin1String(kToday)) f = todayFilter(t);
    else if (mark == QLatin1String(kNextAll)) f = startFrom(t.t1);
    else if (mark == QLatin1String(kBeforeToday)) f = startBefore(t.t0);
    else if (mark == QLatin1String(kRepeatNever)) f = noRuleFilter();
    else if (mark == QLatin1String(kRepeatDay) || mark == QLatin1String(kRepeatDayAll)) f = every1Filter(Frequency::Daily);
    else if (mark == QLatin1String(kRepeatWeek)) f = ruleFilter(weeklyToday, t);
    else if (mark == QLatin1String(kRepeatWeekAll)) f = every1Filter(Frequency::Weekly);
    else if (mark == QLatin1String(kRepeatMonth)) f = ruleFilter(monthlyToday, t);
    else if (mark == QLatin1String(kRepeatMonthAll)) f = every1Filter(Frequency::Monthly);
    else if (mark == QLatin1String(kRepeatYear)) f = ruleFilter(yearlyToday, t);
    else if (mark == QLatin1String(kRepeatYearAll)) f = every1Filter(Frequency::Yearly);
    else if (const auto level = levelOfMark(mark)) f = levelFilter(*level);
    else if (mark.startsWith(QLatin1String(kTags))) f = tagFilter(mark.mid(int(std::strlen(kTags))));
    return f.isEmpty() ? deletedFilter(false) : (deletedFilter(false) && f);
}

Filter TaskQueries::boardFilter(const QString& mark, const QuadrantConfig& config) {
    const Today t = Today::now();
    std::vector<Filter> parts;
    const bool deleted = isDeletedMark(mark);
    if (!deleted) {
        if (const auto level = levelOfMark(mark)) parts.push_back(levelFilter(*level));
    }
    parts.push_back(deletedFilter(deleted));
    switch (config.repeat) {
    case ShowRepeat::ALL: break;
    case ShowRepeat::NEVER: parts.push_back(noRuleFilter()); break;
    case ShowRepeat::DAY: parts.push_back(every1Filter(Frequency::Daily)); break;
    case ShowRepeat::WEEK: parts.push_back(every1Filter(Frequency::Weekly)); break;
    case ShowRepeat::MONTH: parts.push_back(every1Filter(Frequency::Monthly)); break;
    case ShowRepeat::YEAR: parts.push_back(every1Filter(Frequency::Yearly)); break;
    }
    switch (config.showTimeScope) {
    case ShowTimeScope::ALL: break;
    case ShowTimeScope::BEFORE: parts.push_back(startBefore(t.t0)); break;
    case ShowTimeScope::TODAY:
        parts.push_back(Filter::custom([t](const json::value& v) {
            if (startsToday(v, t)) return true;
            const auto start = msField(v, "startTime");
            const auto end = msField(v, "endTime");
            if (start && end && *start < t.t0 && *end >= t.t0) return true;
            return dueToday(v, t);
        }));
        break;
    case ShowTimeScope::AFTER: parts.push_back(endFrom(t.t1)); break;
    }
    return Filter::all(std::move(parts));
}

QList<Task> TaskQueries::readFourQuadrantTasksFromLocal(const QString& mark, const QuadrantConfig& config) const {
    docdb::Finder finder;
    finder.filter = boardFilter(mark, config);
    auto [open, done] = split(toRows(store_.find(finder)));
    byHandOrder(open, true);
    if (!config.hideDoneTasks) {
        byNewestUpdate(done);
        for (auto& row : done) open.push_back(std::move(row));
    }
    return tasksOf(open);
}

// With a config, the list follows the chosen order:
// - the store sorts by "completedDates" first when done events sink, then by
//   the chosen `showOrder`;
// - for NO_ORDER the open events take their hand-made order (sort index,
//   newest update) and the done ones follow by newest update;
// - for any other order the chosen order is kept; done events follow the open
//   ones only when they sink, else they stay where the order puts them;
// - `hideDoneTasks` drops the done events.
// The recycle bin is listed by newest update and leaves the config alone.
QList<Task> TaskQueries::readListTasksFromLocal(const QString& mark, const std::optional<TaskConfig>& config) const {
    docdb::Finder finder;
    finder.filter = listFilter(mark);
    if (!config) {
        auto rows = toRows(store_.find(finder));
        return tasksOf(rows);
    }
    if (isDeletedMark(mark)) {
        finder.sortOrders = {{"updateTime", false}};
        auto rows = toRows(store_.find(finder));
        return tasksOf(rows);
    }
    if (config->sinkDoneTasks) finder.sortOrders.push_back({"completedDates", true});
    switch (config->showOrder) {
    case ShowOrder::NO_ORDER: break;
    case ShowOrder::START_TIME_ASE:
        finder.sortOrders.push_back({"startTime", true});
        finder.sortOrders.push_back({"createdTime", false});
        break;
    case ShowOrder::ADD_TIME_DESC:
        finder.sortOrders.push_back({"createdTime", false});
        finder.sortOrders.push_back({"startTime", true});
        break;
    case ShowOrder::UPDATE_TIME_DESC: finder.sortOrders.push_back({"updateTime", false}); break;
    }
    auto rows = toRows(store_.find(finder));
    const bool handOrder = config->showOrder == ShowOrder::NO_ORDER;
    if (!handOrder && !config->sinkDoneTasks) {
        if (config->hideDoneTasks)
            rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.done; }), rows.end());
        return tasksOf(rows);
    }
    auto [open, done] = split(std::move(rows));
    if (handOrder) {
        byHandOrder(open, false);
        byNewestUpdate(done);
    }
    if (!config->hideDoneTasks) {
        for (auto& row : done) open.push_back(std::move(row));
    }
    return tasksOf(open);
}

QList<Task> TaskQueries::readTodayFinishedListTasksFromLocal() const {
    const Today t = Today::now();
    docdb::Finder finder;
    finder.filter = Filter::custom([t](const json::value& v) { return startsToday(v, t) || ruleOf(v).has_value(); });
    auto [open, done] = split(toRows(store_.find(finder)));
    byNewestUpdate(done);
    return tasksOf(done);
}

QList<Task> TaskQueries::readFourQuadrantFinishedTasksFromLocal(const QString& quadrantMark, const QDate& day) const {
    const auto level = levelOfMark(quadrantMark);
    if (!level) {
        Log::w(QStringLiteral("Finished events asked for a mark that is no quadrant: ") + quadrantMark);
        return {};
    }
    const std::string dayText = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    docdb::Finder finder;
    finder.filter = levelFilter(*level) && Filter::custom([dayText](const json::value& v) {
                        const json::value* f = Filter::field(v, "completedDates");
                        if (!f || !f->is_array()) return false;
                        for (const json::value& d : f->get_array()) {
                            if (d.is_string() && std::string_view(d.get_string()) == dayText) return true;
                        }
                        return false;
                    });
    auto rows = toRows(store_.find(finder));
    return tasksOf(rows);
}

std::optional<Task> TaskQueries::readTaskWithId(const QString& objectId) const {
    docdb::Finder finder;
    finder.filter = Filter::equals("objectId", json::value(objectId.toStdString()));
    finder.limit = 1;
    auto rows = toRows(store_.find(finder));
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front().task);
}

QList<Task> TaskQueries::readTasksMatchName(const QString& text) const {
    docdb::Finder finder;
    // A byte search of UTF-8 texts finds exactly the character substrings.
    finder.filter = Filter::custom([needle = text.toStdString()](const json::value& v) {
        const json::value* f = Filter::field(v, "name");
        return f && f->is_string() && std::string_view(f->get_string()).find(needle) != std::string_view::npos;
    });
    auto rows = toRows(store_.find(finder));
    return tasksOf(rows);
}
