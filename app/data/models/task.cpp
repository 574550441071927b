/*
 * Builds, copies and reads Task records stored in BackendRecord's key-value fields. It also
 * derives completion state and display texts from them. init fills every key from options or
 * defaults, reset copies a fixed key list along with the access list, and typed getters map
 * missing or out-of-range stored values to defaults. Completion is stored as a list of local day
 * texts. A task without a repeat rule is done once any day is listed, and a repeating task is done
 * only on the listed days. Repeat texts come from parsing the rule with recurrence and describing
 * it against the start time.
 */
#include "data/models/task.h"

#include <climits>

#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "recurrence/repeat_description.h"
#include "recurrence/rule_reader.h"
#include "timebase/clock.h"

namespace json = boost::json;

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;

// One fixed character per weekday, appended to the weekly repeat text.
QString weekdayCharacter(recurrence::Weekday day) {
    switch (day) {
    case recurrence::Weekday::Monday: return QStringLiteral("一");
    case recurrence::Weekday::Tuesday: return QStringLiteral("二");
    case recurrence::Weekday::Wednesday: return QStringLiteral("三");
    case recurrence::Weekday::Thursday: return QStringLiteral("四");
    case recurrence::Weekday::Friday: return QStringLiteral("五");
    case recurrence::Weekday::Saturday: return QStringLiteral("六");
    case recurrence::Weekday::Sunday: return QStringLiteral("日");
    }
    // A value outside the seven weekdays gives an empty text.
    return {};
}

}  // namespace

// Every time-dependent method here reads the time through this one point, the shared timebase
// clock.
QDateTime Task::now() { return timebase::Clock::instance().now(); }

Task Task::init(TaskLevel level, TaskInit opts) {
    // The clock is read once, and only when a default needs it: a record read
    // back from the store gives every time itself.
    std::optional<QDateTime> clockReading;
    // Reads the clock on first use only and caches the reading, so all defaults in one call share
    // a single instant.
    const auto current = [&clockReading]() -> const QDateTime& {
        if (!clockReading) clockReading = now();
        return *clockReading;
    };
    Task t;
    t.reserveFields(20);
    t.initObjectId(opts.objectId);
    t.setName(opts.name.value_or(QString()));
    if (opts.picture) t.setPicture(*opts.picture);
    t.setNote(opts.note.value_or(QString()));
    t.setCreatedTime(opts.createdTime ? *opts.createdTime : current());
    t.setUpdatedTime(opts.updatedTime ? *opts.updatedTime : current());
    if (opts.actionDate) t.setActionDate(*opts.actionDate);
    t.setReminder(opts.reminder.value_or(TaskReminder::NONE));
    t.setCompletedDates(opts.completedDates.value_or(QStringList()));
    t.setSortIndex(opts.sortIndex.value_or(0));
    t.setLevel(level);
    // Without times, the start is five minutes after now and the end an hour later. With now at
    // 10:00 that gives 10:05 to 11:05. A start given without an end, e.g. 14:00, ends at 15:00.
    t.setStartTime(opts.startTime ? *opts.startTime : current().addMSecs(5 * kMinuteMs));
    t.setEndTime(opts.endTime     ? *opts.endTime
                 : opts.startTime ? opts.startTime->addMSecs(60 * kMinuteMs)
                                  : current().addMSecs(65 * kMinuteMs));
    t.setIsAllDay(opts.isAllDay.value_or(false));
    t.setRepeatRule(opts.repeatRule.value_or(QString()));
    t.setTags(opts.tags.value_or(QStringList()));
    // tomatoes is moved out of opts, which init owns by value; a missing list becomes an empty
    // array.
    t.setTomatoes(opts.tomatoes ? std::move(*opts.tomatoes) : json::array());
    t.setTest(opts.test.value_or(false));
    t.setDeleted(opts.deleted.value_or(false));
    t.setPinned(opts.pinned.value_or(false));
    // New tasks get SignedOutAcl::None, unlike schedules, which get Empty.
    t.setCurrentUserAcl(SignedOutAcl::None);
    return t;
}

Task Task::reset(const Task& other) {
    Task t;
    t.copyKeys(other, {"objectId",   "name",           "picture",   "note",  "createdTime", "updateTime", "actionDate",
                       "reminder",   "completedDates", "sortIndex", "level", "startTime",   "endTime",    "isAllDay",
                       "repeatRule", "tags",           "tomatoes",  "test",  "deleted",     "pinned"});
    // The source's access list is copied when it has one, and cleared otherwise.
    if (other.acl())
        t.setAcl(*other.acl());
    else
        t.clearAcl();
    return t;
}

Task Task::fromJson(const json::object& json) {
    Task t;
    t.readJson(json);
    return t;
}

// An empty picture removes the key instead of storing a null.
void Task::setPicture(const std::optional<parse::ParseFile>& picture) {
    if (picture)
        set("picture", *picture);
    else
        unset("picture");
}

TaskReminder Task::reminder() const {
    const auto index = getInt("reminder");
    return index ? fromIndex<TaskReminder>(*index).value_or(TaskReminder::NONE) : TaskReminder::NONE;
}

int Task::sortIndex() const {
    const auto index = getInt("sortIndex");
    // A missing index or one outside int range reads as 0 instead of being truncated.
    return index && *index >= INT_MIN && *index <= INT_MAX ? static_cast<int>(*index) : 0;
}

// Tells a stored valid level apart from level()'s fallback, which also returns IMP_NO_UGT for
// missing or invalid values.
bool Task::hasLevel() const {
    const auto index = getInt("level");
    return index && fromIndex<TaskLevel>(*index).has_value();
}

TaskLevel Task::level() const {
    const auto index = getInt("level");
    return index ? fromIndex<TaskLevel>(*index).value_or(TaskLevel::IMP_NO_UGT) : TaskLevel::IMP_NO_UGT;
}

std::optional<json::array> Task::tomatoes() const {
    const auto* a = getArray("tomatoes");
    if (!a) return std::nullopt;
    return *a;
}

// ---- completion ----------------------------------------------------------------

QString Task::dayText(const QDateTime& t) { return t.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")); }

// Without a repeat rule, any listed day counts, whatever day is asked. With a rule, only the local
// day text of the given day counts.
bool Task::isCompletedAt(const QDateTime& day) const {
    const QStringList days = completedDates().value_or(QStringList());
    if (repeatRule().trimmed().isEmpty()) return !days.isEmpty();
    return days.contains(dayText(day));
}

bool Task::isCompleted() const { return isCompletedAt(now()); }

// A future day is refused with false and nothing changes. Otherwise marking done never duplicates
// a day, undoing removes every copy, and actionDate moves to now even when the list did not
// change.
bool Task::setCompletedAt(const QDateTime& day, bool done) {
    const QDateTime current = now();
    if (day > current) return false;
    QStringList days = completedDates().value_or(QStringList());
    const QString text = dayText(day);
    if (done && !days.contains(text))
        days.append(text);
    else if (!done)
        days.removeAll(text);
    setCompletedDates(days);
    setActionDate(current);
    return true;
}

// True when some day is listed but not today, e.g. a task marked done only yesterday.
bool Task::isBeforeCompleted() const {
    const QStringList days = completedDates().value_or(QStringList());
    return !days.isEmpty() && !days.contains(dayText(now()));
}

// ---- display texts ---------------------------------------------------------------

QString Task::levelText() const {
    switch (level()) {
    case TaskLevel::IMP_UGT: return TranslationService::tr("important_urgent_abbr");
    case TaskLevel::IMP_NO_UGT: return TranslationService::tr("important_not_urgent_abbr");
    case TaskLevel::UGT_NO_IMP: return TranslationService::tr("urgent_not_important_abbr");
    case TaskLevel::NO_IMP_NO_UGT: return TranslationService::tr("not_important_not_urgent_abbr");
    }
    return {};
}

QString Task::getRepeatTypeText() const {
    const QString rule = repeatRule();
    if (rule.trimmed().isEmpty()) return TranslationService::tr("never");
    // An unreadable rule is logged with the task id and shown as not repeating.
    const recurrence::ReadResult read = recurrence::readRule(rule);
    if (!read.ok()) {
        // The calendar cannot expand such a rule either: shown as not repeating.
        Log::w(QStringLiteral("Task %1: unreadable repetition rule \"%2\": %3").arg(objectId(), rule, read.message));
        return TranslationService::tr("never");
    }
    // The weekday, day and month in the text come from describe, given the start time or an
    // invalid QDateTime when there is none.
    const recurrence::RepeatDescription d = recurrence::describe(*read.rule, startTime().value_or(QDateTime()));
    switch (d.frequency) {
    case recurrence::Frequency::Daily: return TranslationService::tr("daily");
    case recurrence::Frequency::Weekly: return QStringLiteral("每周") + weekdayCharacter(d.firstWeekday);
    case recurrence::Frequency::Monthly: return QStringLiteral("每月") + QString::number(d.day) + QStringLiteral("日");
    case recurrence::Frequency::Yearly:
        return QStringLiteral("每年") + QString::number(d.month) + QStringLiteral("月") + QString::number(d.day) +
               QStringLiteral("日");
    }
    // Reached only for a frequency outside the four cases.
    return TranslationService::tr("never");
}

QString Task::getRepeatDetailsText() const {
    // With a rule, the details are the same as the repeat type text.
    if (!repeatRule().trimmed().isEmpty()) return getRepeatTypeText();
    const auto start = startTime();
    // The negation tests whether isAllDay holds a stored bool, not its value. A missing key or a
    // missing start gives the "never" text.
    if (!getBool("isAllDay") || !start) return TranslationService::tr("never");
    // All-day tasks show the date only; others add hours and minutes.
    return DateTimeUtils::format(start, isAllDay() ? QStringLiteral("ddd MMMdd") : QStringLiteral("ddd MMMdd HH:mm"));
}
