/*
 * Holds the state behind the four-quadrant board: four event lists keyed by quadrant, the tag,
 * repeat and time filters, the done-task toggle, and a MoveController for the board's geometry.
 * The lists are read through the local task queries with the profile's quadrant config and the
 * chosen tag. They are read again on a profile change, after a delay once a signed-in user
 * arrives, and after every drop. The filter setters only store a value and emit filtersChanged,
 * while the update methods write the value into the stored profile. A drop is turned into new sort
 * indices by BoardOrder and written in one batch through TaskListManager.
 */
#include "presentation/pages/four_quadrant/four_quadrant_controller.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "core/constants/app_constants.h"
#include "core/get/get.h"
#include "core/log/log.h"
#include "core/translations/translation_service.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/task_queries.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "docdb/database.h"
#include "domain/board_order.h"
#include "domain/user_controller.h"
#include "timebase/clock.h"

namespace {

// This order fixes which list lands in lists_[i] and in the map in loadFourQuadrantList.
constexpr TaskLevel kLevels[4] = {TaskLevel::IMP_UGT, TaskLevel::IMP_NO_UGT, TaskLevel::UGT_NO_IMP,
                                  TaskLevel::NO_IMP_NO_UGT};

// An open database is checked before every call into TaskListManager that touches storage.
bool databaseOpen() { return TarnvelManager::database() != nullptr; }

}  // namespace

FourQuadrantController::FourQuadrantController(QObject* parent) : QObject(parent) {
    // Every quadrant key is present in the map before the first load.
    for (TaskLevel level : kLevels) map_.insert(mapKey(level), {});
    onInit();
}

FourQuadrantController::~FourQuadrantController() {
    // Once the application object is gone the process is ending: the
    // registry may outlive the manager and the database, so touch neither.
    if (!QCoreApplication::instance()) return;
    // A manager not built yet never held us.
    if (databaseOpen() && Get::isBuilt<TaskListManager>()) TaskListManager::instance().setBoardReloader(nullptr);
}

FourQuadrantController& FourQuadrantController::self() { return Get::require<FourQuadrantController>(); }

void FourQuadrantController::onInit() {
    // Owned by this controller through the QObject parent.
    moveController_ = new MoveController(this);
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    // The stored flag maps to the toggle's state; updateShowDoneTasks flips it from here.
    showDoneTasks_ = config.hideDoneTasks ? ShowDoneTasks::HIDE_DONE_TASKS : ShowDoneTasks::NORMAL;
    timeDDValue_ = config.showTimeScope;
    repeatDDValue_ = config.repeat;
    setupTags();
    // Registration depends on an open database, and the destructor clears it under the same check.
    if (databaseOpen()) TaskListManager::instance().setBoardReloader(this);
    loadFourQuadrantList();

    connect(&StorageController::self(), &StorageController::profileChanged, this,
            [this](std::shared_ptr<ProfileModel> profile) { onProfile(std::move(profile)); });
    if (auto* users = Get::find<UserController>())
        connect(users, &UserController::userStream, this, [this](std::optional<User> user) { onUser(user); });

    // A single-shot timer, so each signed-in user event schedules one delayed reload.
    signInReload_ = timebase::Clock::instance().createTimer(this);
    signInReload_->setSingleShot(true);
    connect(signInReload_, &timebase::ClockTimer::timeout, this, [this] {
        Log::d(QStringLiteral("411"));
        loadFourQuadrantList();
    });
}

// The centre point is worked out again once the board is ready.
void FourQuadrantController::onReady() { moveController_->updateCenterPoint(); }

void FourQuadrantController::onProfile(std::shared_ptr<ProfileModel>) {
    setupTags();
    loadFourQuadrantList();
}

void FourQuadrantController::onUser(const std::optional<User>&) {
    setupTags();
    const auto* users = Get::find<UserController>();
    // A signed-out user only refreshes the tags; a signed-in one also reloads the lists after
    // kSignInReloadMs.
    if (users && users->isSignedIn()) signInReload_->start(kSignInReloadMs);
}

void FourQuadrantController::setupTags() {
    QStringList items;
    const auto* users = Get::find<UserController>();
    if (users && users->user())
        items = users->user()->tags();
    else
        items = AppConstants::defaultTags();
    // The tag list always starts with 'all' at index 0 and 'no group' at index 1, which tagChoice
    // relies on.
    items.insert(0, TranslationService::tr("all_group"));
    items.insert(1, TranslationService::tr("no_group"));
    tagItems_ = items;
    // The selection resets to 'all' on each call, so a chosen tag does not survive a profile or
    // user change.
    tagDDValue_ = items.first();
    emit filtersChanged();
}

void FourQuadrantController::setTagDDValue(const QString& value) {
    // An unchanged value returns early, so filtersChanged fires only on a real change; the same
    // holds for the next two setters.
    if (tagDDValue_ == value) return;
    tagDDValue_ = value;
    emit filtersChanged();
}

void FourQuadrantController::setRepeatDDValue(ShowRepeat value) {
    if (repeatDDValue_ == value) return;
    repeatDDValue_ = value;
    emit filtersChanged();
}

void FourQuadrantController::setTimeDDValue(ShowTimeScope value) {
    if (timeDDValue_ == value) return;
    timeDDValue_ = value;
    emit filtersChanged();
}

QString FourQuadrantController::mapKey(TaskLevel level) {
    switch (level) {
    case TaskLevel::IMP_UGT: return QString::fromLatin1(kListIU);
    case TaskLevel::IMP_NO_UGT: return QString::fromLatin1(kListINU);
    case TaskLevel::UGT_NO_IMP: return QString::fromLatin1(kListNIU);
    case TaskLevel::NO_IMP_NO_UGT: return QString::fromLatin1(kListNINU);
    }
    // A level outside the four cases gives an empty key.
    return {};
}

EventList FourQuadrantController::listOf(TaskLevel level) const { return map_.value(mapKey(level)); }

// Every filter off, used to read a whole quadrant during a filtered drop.
QuadrantConfig FourQuadrantController::unfilteredConfig() {
    QuadrantConfig config;
    config.repeat = ShowRepeat::ALL;
    config.showTimeScope = ShowTimeScope::ALL;
    config.hideDoneTasks = false;
    return config;
}

EventList FourQuadrantController::readQuadrant(TaskLevel level, const QuadrantConfig& config) const {
    const auto queries = TaskQueries::local();
    // Without local queries the quadrant reads as empty.
    if (!queries) return {};
    return queries->readFourQuadrantEventsFromLocal(TaskQueries::markOfLevel(level), config);
}

TaskQueries::TagChoice FourQuadrantController::tagChoice() const {
    using Kind = TaskQueries::TagChoice::Kind;
    const qsizetype choice = tagItems_.indexOf(tagDDValue_);
    // Index 0 ('all'), or a value not in the list, gives the default choice; index 1 means
    // untagged; any later index filters by the tag text.
    if (choice <= 0) return {};
    if (choice == 1) return {Kind::Untagged, {}};
    return {Kind::Tag, tagDDValue_};
}

void FourQuadrantController::loadFourQuadrantList() {
    // A closed database is only logged; the read below then leaves all four lists empty.
    if (!databaseOpen()) Log::w(QStringLiteral("The board shows no events: the database is not open"));
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    std::array<EventList, 4> read;
    // The result is indexed by toIndex(level), not in kLevels order, hence the lookup below.
    if (const auto queries = TaskQueries::local()) read = queries->readFourQuadrantsFromLocal(config, tagChoice());
    QuadrantMap map;
    for (int i = 0; i < 4; ++i) {
        lists_[i] = read[std::size_t(toIndex(kLevels[i]))];
        map.insert(mapKey(kLevels[i]), lists_[i]);
    }
    // The map is replaced whole before the signal, so listeners never see it half updated.
    map_ = map;
    emit fourQuadrantMapChanged();
}

void FourQuadrantController::saveProfile(const std::shared_ptr<ProfileModel>& profile) {
    StorageController::self().setProfile(profile);
}

void FourQuadrantController::updateQuadrantRepeat() {
    auto profile = StorageController::self().profile();
    // The current value is written into the stored profile; the same pattern holds for
    // updateShowTimeScope.
    profile->quadrantConfig.repeat = repeatDDValue_;
    saveProfile(profile);
}

void FourQuadrantController::updateShowTimeScope() {
    auto profile = StorageController::self().profile();
    profile->quadrantConfig.showTimeScope = timeDDValue_;
    saveProfile(profile);
}

void FourQuadrantController::updateShowDoneTasks() {
    // The toggle flips, and sinkDoneTasks is always stored as the opposite of hideDoneTasks.
    showDoneTasks_ = showDoneTasks_ == ShowDoneTasks::NORMAL ? ShowDoneTasks::HIDE_DONE_TASKS : ShowDoneTasks::NORMAL;
    auto profile = StorageController::self().profile();
    const bool hide = showDoneTasks_ == ShowDoneTasks::HIDE_DONE_TASKS;
    profile->quadrantConfig.hideDoneTasks = hide;
    profile->quadrantConfig.sinkDoneTasks = !hide;
    // The signal is emitted before the profile is saved.
    emit filtersChanged();
    saveProfile(profile);
}

QString FourQuadrantController::repeatTitle(ShowRepeat repeat) {
    switch (repeat) {
    case ShowRepeat::ALL: return TranslationService::tr("all_repeat");
    case ShowRepeat::NEVER: return TranslationService::tr("never_repeat");
    case ShowRepeat::DAY: return TranslationService::tr("daily");
    case ShowRepeat::WEEK: return TranslationService::tr("weekly");
    case ShowRepeat::MONTH: return TranslationService::tr("monthly");
    case ShowRepeat::YEAR: return TranslationService::tr("yearly");
    }
    return {};
}

QString FourQuadrantController::timeScopeTitle(ShowTimeScope scope) {
    switch (scope) {
    case ShowTimeScope::ALL: return TranslationService::tr("all_time2");
    case ShowTimeScope::BEFORE: return TranslationService::tr("before_today");
    case ShowTimeScope::TODAY: return TranslationService::tr("today2");
    case ShowTimeScope::AFTER: return TranslationService::tr("after_today");
    }
    return {};
}

QString FourQuadrantController::titleForShowDoneTasks() const {
    return TranslationService::tr(showDoneTasks_ == ShowDoneTasks::NORMAL ? "show_all" : "hide_done");
}

bool FourQuadrantController::isNote(const Task& task) { return !task.note().isEmpty(); }
bool FourQuadrantController::isTag(const Task& task) { return !task.tags().value_or(QStringList()).isEmpty(); }
bool FourQuadrantController::isReminder(const Task& task) { return task.reminder() != TaskReminder::NONE; }
bool FourQuadrantController::isRepeat(const Task& task) { return !task.repeatRule().isEmpty(); }

bool FourQuadrantController::isShowIcons(const Task& task) {
    // True when any one of the six markers applies to the task.
    return task.pinned() || task.isAllDay() || isRepeat(task) || isReminder(task) || isTag(task) || isNote(task);
}

StoreWrite FourQuadrantController::updateTask(const Task& task, bool refresh) {
    // A closed database returns closed without calling the manager; deleteTask does the same.
    if (!databaseOpen()) return StoreWrite::closed();
    return TaskListManager::instance().updateTask(task, refresh);
}

StoreWrite FourQuadrantController::deleteTask(const Task& task) {
    if (!databaseOpen()) return StoreWrite::closed();
    return TaskListManager::instance().deleteTask(task);
}

StoreWrite FourQuadrantController::onItemReorder(int oldItemIndex, int oldListIndex, int newItemIndex,
                                                 int newListIndex, const QList<EventList>& shown,
                                                 const QList<TaskLevel>& levels) {
    Log::d(QStringLiteral("%1 - %2 - %3 - %4").arg(oldItemIndex).arg(oldListIndex).arg(newItemIndex).arg(newListIndex));
    // A list index must be valid in both shown and levels.
    const auto valid = [&](int list) { return list >= 0 && list < shown.size() && list < levels.size(); };
    // A bad source reloads the lists so the board snaps back, and the drop counts as done.
    if (!valid(oldListIndex) || !valid(newListIndex) || oldItemIndex < 0 ||
        oldItemIndex >= shown[oldListIndex].size()) {
        Log::e(QStringLiteral("A drop outside the board's lists is ignored"));
        loadFourQuadrantList();
        return StoreWrite::done();
    }
    const bool sameList = oldListIndex == newListIndex;
    // A drop back onto its own place writes nothing, only reloads.
    if (sameList && oldItemIndex == newItemIndex) {
        loadFourQuadrantList();
        return StoreWrite::done();
    }
    const EventList& sourceList = shown[oldListIndex];
    const QString movedId = sourceList.objectId(oldItemIndex);
    // As stored now, read without decoding the event.
    const EventList::HandOrder movedNow = sourceList.handOrder(oldItemIndex);
    const TaskLevel targetLevel = levels[newListIndex];

    // The target as shown, without the moved event: positions in
    // shown[newListIndex].
    const EventList& targetList = shown[newListIndex];
    QList<qsizetype> target;
    // When the list is the same, the moved row is skipped: moving row 1 in five rows gives target
    // = [0, 2, 3, 4].
    for (qsizetype i = 0; i < targetList.size(); ++i)
        if (!sameList || i != oldItemIndex) target.append(i);
    // The clamp means a drop past the end lands at the end.
    newItemIndex = std::clamp(newItemIndex, 0, int(target.size()));

    // The whole quadrant's open events, in their current order, without the
    // moved one, as rows of `quadrant`, and where the drop lands among them.
    // Without a filter the shown list is the whole quadrant (the board
    // reloads after every change), and the drop lands after the open events
    // shown above it (open events come first). A filter may hide some: the
    // quadrant is read whole and the drop lands before the shown open event
    // it was dropped on, else after the last shown open event above the
    // drop, else at the end of the open events; hidden events keep their
    // place. Nothing is decoded.
    const QuadrantConfig config = StorageController::self().profile()->quadrantConfig;
    // Any filter other than the done toggle can hide events, so the visible list no longer equals
    // the stored quadrant.
    const bool filtered = config.repeat != ShowRepeat::ALL || config.showTimeScope != ShowTimeScope::ALL ||
                          tagChoice().kind != TaskQueries::TagChoice::Kind::Any;
    const EventList quadrant = filtered ? readQuadrant(targetLevel, unfilteredConfig()) : targetList;
    QList<qsizetype> open;
    qsizetype insertAt = 0;
    if (!filtered) {
        // Example: target [0, 2, 3, 4] with row 3 completed and newItemIndex 3 gives open = [0, 2,
        // 4] and insertAt = 2.
        for (qsizetype at = 0; at < target.size(); ++at) {
            if (targetList.isCompleted(target[at])) continue;
            open.append(target[at]);
            if (at < newItemIndex) ++insertAt;
        }
    } else {
        // When the moved event comes from another quadrant, movedRow is -1 and no row is skipped.
        const qsizetype movedRow = quadrant.indexOf(movedId);
        for (qsizetype i = 0; i < quadrant.size(); ++i)
            if (i != movedRow && !quadrant.isCompleted(i)) open.append(i);
        // The position among `open` of the event with that id, or -1.
        const auto positionOf = [&](const QString& id) -> qsizetype {
            const qsizetype row = quadrant.indexOf(id);
            if (row < 0) return -1;
            // open was built in row order, so it is sorted and a binary search finds the row.
            const auto at = std::lower_bound(open.begin(), open.end(), row);
            return at != open.end() && *at == row ? qsizetype(at - open.begin()) : -1;
        };
        // With no shown open event to anchor to, the drop goes after the last open event.
        insertAt = open.size();
        // A drop onto a shown open event takes that event's position, pushing it down.
        if (newItemIndex < target.size() && !targetList.isCompleted(target[newItemIndex])) {
            const qsizetype at = positionOf(targetList.objectId(target[newItemIndex]));
            if (at >= 0) insertAt = at;
        } else {
            // Otherwise the search walks back to the nearest shown open event above the drop and
            // lands just after it.
            for (int i = std::min(newItemIndex, int(target.size())) - 1; i >= 0; --i) {
                if (targetList.isCompleted(target[i])) continue;
                const qsizetype at = positionOf(targetList.objectId(target[i]));
                if (at >= 0) {
                    insertAt = at + 1;
                    break;
                }
            }
        }
    }

    // A row's pinned state and sort index, read without decoding the event.
    const auto placeAt = [&](qsizetype at) {
        const EventList::HandOrder order = quadrant.handOrder(open[at]);
        return BoardOrder::Place{order.pinned, order.sortIndex};
    };
    QList<TaskListManager::BoardPlace> writes;
    for (const BoardOrder::NewIndex& change :
         BoardOrder::drop(open.size(), placeAt, insertAt, {movedNow.pinned, movedNow.sortIndex},
                          movedNow.level == targetLevel)) {
        const QString id =
            change.row == BoardOrder::NewIndex::kMoved ? movedId : quadrant.objectId(open[change.row]);
        writes.append({id, targetLevel, change.sortIndex});
    }
    // One transaction: the drop is written whole or not at all; the board
    // shows what is stored either way.
    const StoreWrite placed = writes.isEmpty()   ? StoreWrite::done()
                              : !databaseOpen() ? StoreWrite::closed()
                                                : TaskListManager::instance().placeTasks(writes);
    // The lists are read again whatever the write's result, so the board shows what is stored.
    loadFourQuadrantList();
    // The other views that show events hear the batch once.
    if (placed && !writes.isEmpty()) TaskListManager::instance().notifyEventsChanged();
    return placed;
}
