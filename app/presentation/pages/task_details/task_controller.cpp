/*
 * Holds one edit of an event as an optional Task copy and changes it through update, which does
 * nothing before initTask or takeOnTask and emits taskChanged once per change. After a time
 * changes, the stored repetition text is read again; a rule that no longer fits the new start and
 * end is cleared and repeatRuleDropped is emitted. Picker rows are SettingItemModel lists whose
 * ids map back to reminders and repetition types. repeatEndDate_ caches the dated end shown by the
 * repetition-end picker. saveTask and deleteTask hand the copy to TaskListManager only while the
 * database is open.
 */
#include "presentation/pages/task_details/task_controller.h"

#include <algorithm>

#include "core/constants/app_constants.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/task_list_manager.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "recurrence/repeat_description.h"
#include "recurrence/rule_fit.h"
#include "recurrence/rule_reader.h"
#include "timebase/clock.h"

namespace {

// Milliseconds in a minute, used for the default start and end offsets.
constexpr qint64 kMinuteMs = 60 * 1000;

// A key's position is the reminder's index: reminderText looks up toIndex(reminder), and
// setupReminder casts a row's offset back to TaskReminder.
const char* const kReminderKeys[] = {
    "reminder_none",         "reminder_start",        "reminder_before_5min",  "reminder_before_10min",
    "reminder_before_15min", "reminder_before_30min", "reminder_before_1hour", "reminder_before_2hour",
    "reminder_before_1day",  "reminder_before_2day",  "reminder_before_1week",
};
// Eleven keys, so valid indexes run from 0 to 10.
constexpr int kReminderCount = int(sizeof(kReminderKeys) / sizeof(kReminderKeys[0]));

// A picker row, marked selected when on is true; isNew is always false.
SettingItemModel selectable(int id, const QString& title, const QString& desc, bool on) {
    SettingItemModel row;
    row.id = id;
    row.type = SettingItemType::SELECTABLE;
    row.title = title;
    row.desc = desc;
    row.onOff = on;
    row.isNew = false;
    return row;
}

// Every default time is read from timebase::Clock's instance.
QDateTime now() { return timebase::Clock::instance().now(); }

// Blank text means no rule. Unreadable text is logged with the task id and then also treated as no
// rule, so callers never handle a parse failure.
std::optional<recurrence::RecurrenceRule> readStored(const QString& text, const QString& id) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const recurrence::ReadResult read = recurrence::readRule(text);
    if (!read.ok()) {
        Log::w(QStringLiteral("Task %1: unreadable repetition rule \"%2\": %3").arg(id, text, read.message));
        return std::nullopt;
    }
    return read.rule;
}

}  // namespace

// Fills the tag choices at construction; the working copy stays empty until initTask or
// takeOnTask.
TaskController::TaskController(QObject* parent) : QObject(parent) { onInit(); }

void TaskController::onInit() {
    QStringList tags;
    if (Get::isRegistered<UserController>()) {
        const auto& user = UserController::self().user();
        if (user) tags = user->tags();
    }
    // An empty user tag list falls back to AppConstants::defaultTags.
    setTagItems(tags.isEmpty() ? AppConstants::defaultTags() : tags);
}

template <class F>
void TaskController::update(F&& change) {
    // A change made before an edit starts is logged and dropped, and taskChanged is not emitted.
    if (!task_) {
        Log::e(QStringLiteral("TaskController: a field was changed before the edit started"));
        return;
    }
    change(*task_);
    emit taskChanged();
}

void TaskController::initTask(std::optional<TaskLevel> level, std::optional<QDateTime> startTime) {
    TaskInit opts;
    opts.startTime = startTime;
    // A new event without a level gets IMP_NO_UGT.
    task_ = Task::init(level.value_or(TaskLevel::IMP_NO_UGT), opts);
    // Starting an edit clears any repeat end cached from a previous edit.
    repeatEndDate_.reset();
    emit taskChanged();
}

void TaskController::takeOnTask(const Task& task) {
    // The working copy is Task::reset of the given event.
    task_ = Task::reset(task);
    repeatEndDate_.reset();
    emit taskChanged();
}

QString TaskController::name() const { return task_ ? task_->name() : QString(); }
void TaskController::setName(const QString& name) {
    update([&](Task& t) { t.setName(name); });
}

QString TaskController::note() const { return task_ ? task_->note() : QString(); }
void TaskController::setNote(const QString& note) {
    update([&](Task& t) { t.setNote(note); });
}

// An event with no tags reads as an empty list.
QStringList TaskController::tags() const { return task_ ? task_->tags().value_or(QStringList()) : QStringList(); }
void TaskController::setTags(const QStringList& tags) {
    update([&](Task& t) { t.setTags(tags); });
}

std::optional<parse::ParseFile> TaskController::picture() const { return task_ ? task_->picture() : std::nullopt; }
void TaskController::setPicture(const parse::ParseFile& picture) {
    // Returns before update, so nothing is written and no signal is emitted.
    if (picture.name == QLatin1String("temporary_file")) return;
    update([&](Task& t) { t.setPicture(picture); });
}

QDateTime TaskController::startTime() const {
    const auto s = task_ ? task_->startTime() : std::nullopt;
    // Computed on each call and never written into the task. Example: with no start and the clock
    // at 10:00, start reads 10:05 and end 11:05.
    return s ? *s : now().addMSecs(5 * kMinuteMs);
}

QDateTime TaskController::endTime() const {
    const auto e = task_ ? task_->endTime() : std::nullopt;
    return e ? *e : now().addMSecs(65 * kMinuteMs);
}

void TaskController::setStartTime(const QDateTime& time) {
    update([&](Task& t) { t.setStartTime(time); });
    // The check runs after the write, so it sees the new start together with the current end.
    recheckRule();
}

void TaskController::setEndTime(const QDateTime& time) {
    update([&](Task& t) { t.setEndTime(time); });
    recheckRule();
}

bool TaskController::isAllDay() const { return task_ && task_->isAllDay(); }
void TaskController::setIsAllDay(bool allDay) {
    update([&](Task& t) { t.setIsAllDay(allDay); });
}

bool TaskController::pinned() const { return task_ && task_->pinned(); }
void TaskController::setPinned(bool pinned) {
    update([&](Task& t) { t.setPinned(pinned); });
}

TaskLevel TaskController::level() const { return task_ ? task_->level() : TaskLevel::IMP_NO_UGT; }
void TaskController::setLevel(TaskLevel level) {
    update([&](Task& t) { t.setLevel(level); });
}

void TaskController::recheckRule() {
    if (!task_) return;
    const QString text = task_->repeatRule();
    const auto rule = readStored(text, task_->objectId());
    if (!rule) return;
    // startTime and endTime fall back to the now-based defaults, so a task with no times is
    // checked against those.
    const recurrence::Fit fit = recurrence::checkFit(*rule, startTime(), endTime());
    if (fit == recurrence::Fit::Fits) return;
    Log::i(QStringLiteral("Task %1: repetition \"%2\" no longer fits the event's times; removed")
               .arg(task_->objectId(), text));
    // The cached end date belongs to the dropped rule, so it goes too. The update below emits
    // taskChanged before repeatRuleDropped.
    repeatEndDate_.reset();
    update([](Task& t) { t.setRepeatRule(QString()); });
    emit repeatRuleDropped();
}

bool TaskController::chooseStart(const QDate& day, std::optional<QTime> time) {
    if (!task_ || !day.isValid()) return false;
    // All-day: start and end both become local midnight of day, and any time given is ignored.
    if (isAllDay()) {
        const QDateTime midnight = DateTimeUtils::localAt(day, QTime(0, 0));
        update([&](Task& t) {
            t.setStartTime(midnight);
            t.setEndTime(midnight);
        });
    } else {
        if (!time || !time->isValid()) return false;
        // Seconds are dropped. Example: day D with 09:30:45 gives a start of D 09:30 and an end of
        // D 10:30.
        const QDateTime start = DateTimeUtils::localAt(day, QTime(time->hour(), time->minute()));
        update([&](Task& t) {
            t.setStartTime(start);
            t.setEndTime(start.addSecs(3600));
        });
    }
    // One check after both fields are written, so the rule is tested against the new pair of
    // times.
    recheckRule();
    return true;
}

bool TaskController::chooseEnd(const QDate& day, std::optional<QTime> time) {
    if (!task_ || !day.isValid()) return false;
    QDateTime end;
    if (isAllDay()) {
        end = DateTimeUtils::localAt(day, QTime(0, 0));
    } else {
        if (!time || !time->isValid()) return false;
        end = DateTimeUtils::localAt(day, QTime(time->hour(), time->minute()));
    }
    // An end earlier than the start is refused; an end equal to the start is accepted. setEndTime
    // then runs its own rule check.
    if (end < startTime()) return false;
    setEndTime(end);
    return true;
}

// The earlier of the current start and now, so a past start stays pickable while a future one can
// still move back to today.
QDate TaskController::firstStartPickerDay() const { return std::min(startTimeLocal(), now().toLocalTime()).date(); }
QDate TaskController::firstEndPickerDay() const { return std::min(endTimeLocal(), now().toLocalTime()).date(); }

// Example: 120 gives 150, 600 gives 500, 300 stays 300.
double TaskController::clampNameZoneHeight(double height) {
    if (height <= kMinNameZoneHeight) return kMinNameZoneHeight;
    if (height >= kMaxNameZoneHeight) return kMaxNameZoneHeight;
    return height;
}

void TaskController::setTaskNameZoneHeight(double height) {
    // Equal values emit nothing, so a drag held against a bound stops signalling.
    if (height == nameZoneHeight_) return;
    nameZoneHeight_ = height;
    emit taskNameZoneHeightChanged(height);
}

// dy is added to the stored height before clamping, so movement past a bound is lost: at 500,
// dragging 30 down stays 500 and dragging 10 up gives 490 at once.
void TaskController::dragNameZone(double dy) { setTaskNameZoneHeight(clampNameZoneHeight(nameZoneHeight_ + dy)); }

void TaskController::setTaskNameFontSize(double size) {
    if (size == nameFontSize_) return;
    nameFontSize_ = size;
    emit taskNameFontSizeChanged(size);
}

// Emits even when the list is unchanged, so listeners always rebuild.
void TaskController::setTagItems(const QStringList& items) {
    tagItems_ = items;
    emit tagItemsChanged();
}

QString TaskController::reminderText(TaskReminder reminder) {
    const int index = toIndex(reminder);
    // An index outside the table shows key 0.
    return TranslationService::tr(kReminderKeys[index >= 0 && index < kReminderCount ? index : 0]);
}

QString TaskController::reminderText() const { return reminderText(task_ ? task_->reminder() : TaskReminder::NONE); }

QList<SettingItemModel> TaskController::taskReminderItems() const {
    // The row whose offset equals the current reminder's index is marked selected.
    const int current = toIndex(task_ ? task_->reminder() : TaskReminder::NONE);
    QList<SettingItemModel> rows;
    for (int i = 0; i < kReminderCount; ++i)
        rows << selectable(kFirstReminderId + i, TranslationService::tr(kReminderKeys[i]), QString(), i == current);
    return rows;
}

void TaskController::setupReminder(int rowId) {
    // Example: row id 10203 gives index 2, the third reminder; 10199 and 10212 fall outside and
    // give NONE.
    const int index = rowId - kFirstReminderId;
    const TaskReminder reminder = index >= 0 && index < kReminderCount ? static_cast<TaskReminder>(index)
                                                                       : TaskReminder::NONE;
    update([&](Task& t) { t.setReminder(reminder); });
}

QString TaskController::repeatTypeText() const {
    return task_ ? task_->getRepeatTypeText() : TranslationService::tr("never");
}

QList<SettingItemModel> TaskController::repeatTypeItems() const {
    // A row is marked when the shown repeat text starts with that row's word; the first two rows
    // compare translated words, the last three fixed literals.
    const QString text = repeatTypeText();
    const QString never = TranslationService::tr("never");
    const QString daily = TranslationService::tr("daily");
    return {
        selectable(kRepeatNever, never, QString(), text.startsWith(never)),
        selectable(kRepeatDaily, daily, QString(), text.startsWith(daily)),
        selectable(kRepeatWeekly, TranslationService::tr("weekly"), QString(), text.startsWith(QStringLiteral("每周"))),
        selectable(kRepeatMonthly, TranslationService::tr("monthly"), QString(),
                   text.startsWith(QStringLiteral("每月"))),
        selectable(kRepeatYearly, TranslationService::tr("yearly"), QString(), text.startsWith(QStringLiteral("每年"))),
    };
}

void TaskController::setRepeatRule(int rowId) {
    if (!task_) return;
    const QDateTime s = startTime();
    const QDateTime e = endTime();
    // The weekday, day of month and month come from the start's local date, so a weekly rule
    // repeats on the start's weekday.
    const QDate day = s.toLocalTime().date();
    recurrence::RecurrenceRule rule;
    switch (rowId) {
    case kRepeatNever:
        // The rule is cleared first, so repeatEndRule finds it empty and only resets the cached
        // end.
        update([](Task& t) { t.setRepeatRule(QString()); });
        repeatEndRule(std::nullopt);
        return;
    case kRepeatDaily: rule = recurrence::RecurrenceRule::daily(); break;
    case kRepeatWeekly: rule = recurrence::RecurrenceRule::weekly({recurrence::weekdayOf(day)}); break;
    case kRepeatMonthly: rule = recurrence::RecurrenceRule::monthly(day.day()); break;
    case kRepeatYearly: rule = recurrence::RecurrenceRule::yearly(day.month(), day.day()); break;
    default: return;
    }
    // A new type starts without an end.
    repeatEndDate_.reset();
    // The stored text is whatever fittingText makes of the rule for the current start and end.
    const QString text = recurrence::fittingText(rule, s, e);
    update([&](Task& t) { t.setRepeatRule(text); });
}

// Not const: reading a dated end stores it in repeatEndDate_, which repeatEndItems then shows
// beside the to-date row.
QString TaskController::repeatEndText() {
    const QString never = TranslationService::tr("never");
    if (!task_) return never;
    const auto rule = readStored(task_->repeatRule(), task_->objectId());
    if (!rule) return never;
    // A count end is checked first, so it wins over an until date.
    if (rule->count > 0) return QStringLiteral("于%1次后").arg(rule->count);
    if (rule->until.isValid()) {
        repeatEndDate_ = rule->until.toLocalTime();
        return TranslationService::tr("to_date") + QLatin1Char(' ') +
               DateTimeUtils::dayText(repeatEndDate_, false);
    }
    return never;
}

// repeatEndText runs first so repeatEndDate_ is current when it is formatted below.
QList<SettingItemModel> TaskController::repeatEndItems() {
    const QString text = repeatEndText();
    const QString never = TranslationService::tr("never");
    const QString toDate = TranslationService::tr("to_date");
    return {
        selectable(kRepeatEndNever, never, QString(), text == never),
        selectable(kRepeatEndToDate, toDate, DateTimeUtils::dayText(repeatEndDate_, false),
                   text.startsWith(toDate)),
    };
}

void TaskController::repeatEndRule(std::optional<QDateTime> end) {
    // With no task or an empty rule there is nothing to end; only the cached date is cleared.
    if (!task_ || task_->repeatRule().trimmed().isEmpty()) {
        repeatEndDate_.reset();
        return;
    }
    const auto rule = readStored(task_->repeatRule(), task_->objectId());
    // Unreadable rule text is left as it is, and so is the cached date.
    if (!rule) return;
    repeatEndDate_ = end;
    // The stored rule in its editor form gets the new until; a null or invalid end passes an
    // invalid QDateTime, which removes any end.
    const recurrence::RecurrenceRule form = recurrence::editorForm(*rule).withUntil(
        end && end->isValid() ? *end : QDateTime());
    const QString text = recurrence::fittingText(form, startTime(), endTime());
    update([&](Task& t) { t.setRepeatRule(text); });
}

StoreWrite TaskController::saveTask(bool isNew) {
    // Each failure comes back as a StoreWrite, so the caller can show which kind it was.
    if (!task_) return StoreWrite::missing(QStringLiteral("the editor holds no event"));
    // With no open database nothing is handed to the manager.
    if (!TarnvelManager::database()) return StoreWrite::closed();
    TaskListManager& manager = TaskListManager::instance();
    // An update returns the manager's own StoreWrite; a creation reports only success or refusal.
    if (!isNew) return manager.updateTask(*task_);
    // The manager logged why the store refused it.
    return manager.createTask(*task_) ? StoreWrite::done() : StoreWrite::refused(QStringLiteral("not stored"));
}

StoreWrite TaskController::deleteTask() {
    if (!task_) return StoreWrite::missing(QStringLiteral("the editor holds no event"));
    if (!TarnvelManager::database()) return StoreWrite::closed();
    return TaskListManager::instance().deleteTask(*task_);
}
