/*
 * Holds the event-list layout and the done-task mode, and serves the list screens and the calendar
 * from the local store. The layout is a list of filter groups whose first group, My List, supplies
 * the tabs. setupPageData loads the stored layout, or stores a default one, then emits
 * filterListChanged and makes a new TaskListTabController. filterItemSwitch edits only the layout
 * in memory, which saveTaskFilterState writes and reloads. Calendar entries are decoded from raw
 * records, and writes go to TaskListManager only while the database is open.
 */
#include "presentation/pages/task_list/task_list_controller.h"

#include <QCoreApplication>
#include <limits>
#include <optional>

#include "core/constants/app_constants.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/theme/app_style.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/models/task_store_conversion.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"

namespace json = boost::json;

namespace {

TaskFilterItemModel entry(const char* id, const char* title, const char* mark, bool hidden = false) {
    return {QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(mark), hidden};
}

bool databaseOpen() { return TarnvelManager::database() != nullptr; }

// A stored time in milliseconds, or nothing when absent or not a number.
std::optional<qint64> storedMs(const json::object& record, std::string_view key) {
    // Returns nothing for a missing key as well as for a value of any non-numeric type.
    const json::value* v = record.if_contains(key);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->get_int64();
    if (v->is_uint64()) return qint64(v->get_uint64());
    // A double is truncated toward zero, so 1700000000000.9 becomes 1700000000000.
    if (v->is_double()) return qint64(v->get_double());
    return std::nullopt;
}

std::optional<QString> storedText(const json::object& record, std::string_view key) {
    const json::value* v = record.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    // The conversion is given the string's explicit length, so an embedded null byte does not cut
    // the text short.
    return QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size()));
}

// A list of texts; empty when absent or when an element is no text.
QStringList storedTexts(const json::object& record, std::string_view key) {
    const json::value* v = record.if_contains(key);
    if (!v || !v->is_array()) return {};
    QStringList out;
    for (const json::value& e : v->get_array()) {
        // One element that is not text empties the whole result instead of being skipped.
        if (!e.is_string()) return {};
        out.append(QString::fromUtf8(e.get_string().data(), qsizetype(e.get_string().size())));
    }
    return out;
}

}  // namespace

// The length is clamped at 0 and the index into [0, length − 1]. For example, length 3 with index
// 7 gives 2; with no tabs the index is 0.
TaskListTabController::TaskListTabController(int length, int index, QObject* parent)
    : QObject(parent), length_(std::max(length, 0)), index_(length_ > 0 ? std::clamp(index, 0, length_ - 1) : 0) {}

void TaskListTabController::setIndex(int index) {
    // Out-of-range and unchanged indexes are ignored, so indexChanged fires only for a real move.
    if (index < 0 || index >= length_ || index == index_) return;
    index_ = index;
    emit indexChanged(index);
}

TaskListController::TaskListController(QObject* parent) : QObject(parent) {
    // The starting mode comes from the stored profile; later changes arrive through onProfile.
    showDoneTasks_ = StorageController::self().profile()->taskConfig.hideDoneTasks ? ShowDoneTasks::HIDE_DONE_TASKS
                                                                                   : ShowDoneTasks::NORMAL;
    connect(&StorageController::self(), &StorageController::profileChanged, this,
            [this](std::shared_ptr<ProfileModel> profile) { onProfile(profile); });
    // The board reloads after every change of an event: the lists follow it.
    if (Get::isRegistered<FourQuadrantController>()) {
        if (auto* board = Get::find<FourQuadrantController>())
            connect(board, &FourQuadrantController::fourQuadrantMapChanged, this, &TaskListController::listsChanged);
    }
}

TaskListController& TaskListController::self() { return Get::require<TaskListController>(); }

QStringList TaskListController::currentTags() {
    const auto* users = Get::find<UserController>();
    if (users && users->user()) {
        // The user's "tags" list is used whenever it is present; otherwise the app's default tags
        // are used.
        if (const auto tags = users->user()->getStringList("tags")) return *tags;
    }
    return AppConstants::defaultTags();
}

QList<TaskFilterModel> TaskListController::defaultLayout(const QStringList& tags) {
    QList<TaskFilterItemModel> tagItems;
    for (int i = 0; i < tags.size(); ++i)
        tagItems.append({QString::number(500 + i), tags[i], QString::fromLatin1(TaskQueries::kTags) + tags[i], false});
    // My List (id "0") comes first. Each of its entries except "000" repeats, by id, an entry in
    // another group, which is marked hidden there. filterItemSwitch keeps this pairing.
    return {
        {QStringLiteral("0"),
         QStringLiteral("my_list"),
         {entry("000", "task_list", "TaskListDefault"), entry("202", "todo_list", "TaskListToday"),
          entry("206", "plan_list", "TaskListNextAll"),
          entry("400", "important_urgent_abbr", "TaskListImportantUrgent"),
          entry("303", "daily", "TaskListRepeatDay")}},
        {QStringLiteral("2"),
         QStringLiteral("time"),
         {entry("200", "departed", "TaskListBeforeToday"), entry("202", "todo_list", "TaskListToday", true),
          entry("206", "plan_list", "TaskListNextAll", true)}},
        {QStringLiteral("3"),
         QStringLiteral("repeat"),
         {entry("300", "never", "TaskListRepeatNever"), entry("303", "daily", "TaskListRepeatDay", true),
          entry("305", "weekly", "TaskListRepeatWeek"), entry("306", "monthly", "TaskListRepeatMonth"),
          entry("307", "yearly", "TaskListRepeatYear")}},
        {QStringLiteral("4"),
         QStringLiteral("task_four_quadrant"),
         {entry("400", "important_urgent_abbr", "TaskListImportantUrgent", true),
          entry("401", "important_not_urgent_abbr", "TaskListImportantNoUrgent"),
          entry("402", "urgent_not_important_abbr", "TaskListNoImportantUrgent"),
          entry("403", "not_important_not_urgent_abbr", "TaskListNoImportantNoUrgent")}},
        {QStringLiteral("5"), QStringLiteral("tags_group"), tagItems},
    };
}

QList<TaskFilterItemModel> TaskListController::myList() const {
    if (filterList_.isEmpty()) return {};
    return filterList_.first().items;
}

TaskListTabController* TaskListController::tabController() {
    // Made on first use, so callers get a controller even before setupPageData has run.
    if (!tabController_) newTabController();
    return tabController_;
}

void TaskListController::newTabController() {
    // The tab shown before stays shown while it is still a tab.
    const QList<TaskFilterItemModel> tabs = myList();
    // The shown tab keeps its position by id, or falls back to 0. For example, in tabs [000, 202,
    // 303] with 202 shown the index is 1; once 202 is removed it becomes 0.
    int index = 0;
    for (int i = 0; i < tabs.size(); ++i)
        if (tabs[i].id == shownTabId_) index = i;
    // Deferred deletion lets any code still using the old controller in the current call stack
    // finish first.
    if (tabController_) tabController_->deleteLater();
    tabController_ = new TaskListTabController(int(tabs.size()), index, this);
    shownTabId_ = tabs.isEmpty() ? QString() : tabs[index].id;
    // Every change of the tabs makes a new controller, so the tabs of this
    // one are the current ones.
    connect(tabController_, &TaskListTabController::indexChanged, this, [this](int i) {
        const QList<TaskFilterItemModel> now = myList();
        if (i >= 0 && i < now.size()) shownTabId_ = now[i].id;
    });
    emit tabControllerChanged();
}

void TaskListController::setupPageData() {
    StorageController& storage = StorageController::self();
    const std::optional<QString> stored = storage.taskFilter();
    std::optional<QList<TaskFilterModel>> layout;
    if (stored) {
        layout = TaskFilterModel::listFromJsonText(*stored);
        // Unreadable text, an empty list, or a first group that is not My List all fall back to
        // the default layout.
        if (!layout)
            Log::e(QStringLiteral("The stored event-list layout cannot be read; the default layout replaces it"));
        else if (layout->isEmpty() || layout->first().id != QLatin1String(kMyListId)) {
            Log::e(QStringLiteral("The stored event-list layout has no My List first; the default layout replaces it"));
            layout.reset();
        }
    }
    if (layout) {
        filterList_ = *layout;
    } else {
        // Stored once and used from memory: a write that does not reach the
        // disk does not make the next look send us round again.
        filterList_ = defaultLayout(currentTags());
        if (!storage.setTaskFilter(TaskFilterModel::listToJsonText(filterList_)))
            Log::e(QStringLiteral("The default event-list layout could not be stored; it is used for this run"));
    }
    emit filterListChanged();
    newTabController();
}

void TaskListController::saveTaskFilterState() {
    // A failed write is only logged. The reload below then reads whatever the store holds, which
    // can still be the earlier layout.
    if (!StorageController::self().setTaskFilter(TaskFilterModel::listToJsonText(filterList_)))
        Log::e(QStringLiteral("The event-list layout could not be stored"));
    setupPageData();
}

void TaskListController::resetTaskFilterState() {
    // With no stored text, setupPageData builds the default layout from the current tags and
    // stores it.
    StorageController::self().setTaskFilter(std::nullopt);
    setupPageData();
}

void TaskListController::filterItemSwitch(const QString& groupId, const QString& entryId) {
    // The default entry can never leave My List.
    if (entryId == QLatin1String(kDefaultEntryId)) return;
    const TaskFilterItemModel* tapped = nullptr;
    for (const TaskFilterModel& group : filterList_) {
        if (group.id != groupId) continue;
        for (const TaskFilterItemModel& item : group.items)
            if (item.id == entryId) tapped = &item;
    }
    if (!tapped) return;
    // Outside My List a hidden entry is already a tab, so its tap does nothing; it can only be
    // removed from within My List.
    if (groupId != QLatin1String(kMyListId) && tapped->hidden) return;
    // A copy is kept because tapped points into filterList_, which is replaced below.
    const TaskFilterItemModel chosen = *tapped;

    QList<TaskFilterModel> next = filterList_;
    bool inMyList = false;
    // Every non-My-List entry with this id flips its hidden flag. Tapping "202" in My List removes
    // it there and unhides it under time; tapping "200" under time hides it there and appends it
    // to the end of My List.
    for (TaskFilterModel& group : next) {
        if (group.id == QLatin1String(kMyListId)) {
            for (const TaskFilterItemModel& item : group.items)
                if (item.id == entryId) inMyList = true;
            continue;
        }
        for (TaskFilterItemModel& item : group.items)
            if (item.id == entryId) item.hidden = !item.hidden;
    }
    for (TaskFilterModel& group : next) {
        if (group.id != QLatin1String(kMyListId)) continue;
        if (inMyList) {
            group.items.removeIf([&](const TaskFilterItemModel& item) { return item.id == entryId; });
        } else {
            TaskFilterItemModel added = chosen;
            added.hidden = false;
            group.items.append(added);
        }
    }
    filterList_ = next;
    // Only memory changes here; nothing is stored until saveTaskFilterState.
    emit filterListChanged();
    newTabController();
}

QString TaskListController::titleForShowDoneTasks() const {
    return TranslationService::tr(showDoneTasks_ == ShowDoneTasks::NORMAL ? "show_all" : "hide_done");
}

QString TaskListController::showDoneCaption(const QString& title) {
    const QString text = title.trimmed();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // The caption splits at the first space, so "Hide done" becomes "Hide\ndone".
    if (blank > 0) return text.left(blank) + QLatin1Char('\n') + text.mid(blank + 1).trimmed();
    // Characters, not UTF-16 units: a pair stands for one.
    const QList<uint> chars = text.toUcs4();
    // Text without a space and under four characters stays on one line. Otherwise the first four
    // characters are shown, two on each line: "ABCDEF" gives "AB\nCD".
    if (chars.size() < 4) return text;
    const auto part = [&](int from) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.data() + from), 2);
    };
    return part(0) + QLatin1Char('\n') + part(2);
}

void TaskListController::onProfile(const std::shared_ptr<ProfileModel>& profile) {
    // A null profile counts as showing done tasks.
    const ShowDoneTasks mode = profile && profile->taskConfig.hideDoneTasks ? ShowDoneTasks::HIDE_DONE_TASKS
                                                                            : ShowDoneTasks::NORMAL;
    if (mode != showDoneTasks_) {
        showDoneTasks_ = mode;
        emit showDoneTasksChanged();
    }
    // listsChanged fires on every profile change, even when the mode stays the same.
    emit listsChanged();
}

void TaskListController::updateShowDoneTasks() {
    StorageController& storage = StorageController::self();
    auto profile = storage.profile();
    // This toggles the mode: NORMAL switches to hiding, and sinking done tasks is turned on
    // exactly when they are shown.
    const bool hide = showDoneTasks_ == ShowDoneTasks::NORMAL;
    profile->taskConfig.hideDoneTasks = hide;
    profile->taskConfig.sinkDoneTasks = !hide;
    showDoneTasks_ = hide ? ShowDoneTasks::HIDE_DONE_TASKS : ShowDoneTasks::NORMAL;
    emit showDoneTasksChanged();
    storage.setProfile(profile);
}

EventList TaskListController::getListByFilter(const QString& mark) const {
    const auto queries = TaskQueries::local();
    if (!queries) {
        Log::w(QStringLiteral("The event list shows no events: the database is not open"));
        return {};
    }
    return queries->readListEventsFromLocal(mark, StorageController::self().profile()->taskConfig);
}

namespace {

// The calendar entry of a stored record, or none (logged) for a record the
// calendar cannot draw. Values of another type count as absent, as when the
// event is decoded.
std::optional<TaskAppointment> appointmentOf(const json::object& record) {
    constexpr qint64 kHourMs = 3600 * 1000;
    const QString id = storedText(record, "objectId").value_or(QStringLiteral("(no id)"));
    const auto name = storedText(record, "name");
    const auto level = storedMs(record, "level");
    const auto created = storedMs(record, "createdAt");
    auto start = storedMs(record, "startTime");
    auto end = storedMs(record, "endTime");
    // A record with no start uses its creation time, and one with no end uses an hour after
    // creation. For example, created 0 gives start 0 and end 3600000.
    if (!start && created) start = *created;
    if (!end && created) end = *created + kHourMs;
    QString problem;
    // The name is checked first, then the level, then the times, and only the first problem found
    // is logged.
    if (!name)
        problem = QStringLiteral("no name");
    else if (!level || *level < 0 || *level > 3)
        problem = QStringLiteral("no level from 0 to 3");
    else if (!start || !end)
        problem = QStringLiteral("no start or end");
    if (!problem.isEmpty()) {
        Log::e(QStringLiteral("The event %1 is left out of the calendar: %2").arg(id, problem));
        return std::nullopt;
    }
    TaskAppointment a;
    a.objectId = storedText(record, "objectId").value_or(QString());
    a.level = int(*level);
    a.completedDates = storedTexts(record, "completedDates");
    const json::value* allDay = record.if_contains("isAllDay");
    // Only a JSON boolean true makes the entry all-day; any other value counts as false.
    a.isAllDay = allDay && allDay->is_bool() && allDay->get_bool();
    a.startTime = QDateTime::fromMSecsSinceEpoch(*start);
    a.endTime = QDateTime::fromMSecsSinceEpoch(*end);
    a.startMs = *start;
    a.endMs = *end;
    // The colour follows the event's level from 0 to 3.
    a.color = AppStyle::getLabelColor(a.level);
    a.subject = *name;
    a.recurrenceRule = storedText(record, "repeatRule").value_or(QString());
    a.notes = storedText(record, "note").value_or(QString());
    return a;
}

QList<TaskAppointment> appointmentsBetween(qint64 fromMs, qint64 toMs) {
    QList<TaskAppointment> out;
    const auto queries = TaskQueries::local();
    if (!queries) return out;
    // Records that cannot be drawn are dropped, so the result can be shorter than the number of
    // records visited.
    queries->visitCalendarRecords(fromMs, toMs, [&out](const json::object& record) {
        if (auto a = appointmentOf(record)) out.append(std::move(*a));
    });
    return out;
}

}  // namespace

QList<TaskAppointment> TaskListController::getAppointments() const {
    if (!databaseOpen()) return {};
    // The full qint64 range asks for every record.
    return appointmentsBetween(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

QList<TaskAppointment> TaskListController::getAppointments(const QDate& first, const QDate& last) const {
    // Invalid dates or a reversed range give an empty list without any query.
    if (!databaseOpen() || !first.isValid() || !last.isValid() || last < first) return {};
    // The entry's own days are settled when it is expanded.
    const TaskAppointment::Span span = TaskAppointment::spanAround(first, last);
    return appointmentsBetween(span.fromMs, span.toMs);
}

std::optional<Task> TaskListController::readTask(const QString& objectId) const {
    const auto queries = TaskQueries::local();
    // An empty id returns nothing without a query.
    if (!queries || objectId.isEmpty()) return std::nullopt;
    return queries->readTaskWithId(objectId);
}

StoreWrite TaskListController::deleteTask2(const Task& task) {
    // While the database is not open, each write reports a closed store instead of reaching
    // TaskListManager.
    if (!databaseOpen()) return StoreWrite::closed();
    return TaskListManager::instance().deleteTask2(task);
}

StoreWrite TaskListController::restoreTask(const Task& task) {
    if (!databaseOpen()) return StoreWrite::closed();
    return TaskListManager::instance().restoreTask(task);
}

StoreWrite TaskListController::updateTask(const Task& task) {
    if (!databaseOpen()) return StoreWrite::closed();
    return TaskListManager::instance().updateTask(task);
}

StoreWrite TaskListController::deleteTask(const Task& task) {
    if (!databaseOpen()) return StoreWrite::closed();
    return TaskListManager::instance().deleteTask(task);
}

void TaskListController::updateTaskSubject() {
    // listsChanged is emitted here as well, because the board's reload only reaches this
    // controller when a board was registered at construction.
    emit taskSubject();
    // The editor changed an event: the shown lists query again (the board's
    // reload also tells it, but only once a board exists).
    emit listsChanged();
}
