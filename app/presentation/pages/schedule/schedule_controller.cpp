#include "presentation/pages/schedule/schedule_controller.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/translations/translation_service.h"
#include "core/utils/date_time_utils.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/schedule_manager.h"
#include "domain/schedule_order.h"
#include "domain/user_controller.h"
#include "presentation/widgets/store_failure_toast.h"
#include "richtext/delta.h"
#include "timebase/clock.h"

namespace {

const char* const kWeekKeys[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

constexpr ScheduleWeekly kWeekdays[7] = {ScheduleWeekly::MON, ScheduleWeekly::TUE, ScheduleWeekly::WED,
                                         ScheduleWeekly::THU, ScheduleWeekly::FRI, ScheduleWeekly::SAT,
                                         ScheduleWeekly::SUN};

// The one highlight timer of the process: a new controller's start stops
// the one running before it.
QPointer<timebase::ClockTimer>& runningHighlight() {
    static QPointer<timebase::ClockTimer> timer;
    return timer;
}

QDate today() { return timebase::Clock::instance().now().date(); }

int weekIndexOf(const QDate& day) { return day.dayOfWeek() % 7; }

// A schedule made from `source` for `weekday`: its entries, notice flag and
// note, with an id and creation and update times of its own.
Schedule weekdayCopy(const Schedule& source, ScheduleWeekly weekday) {
    ScheduleInit opts;
    opts.note = source.note();
    opts.notice = source.notice();
    opts.weekly = weekday;
    return Schedule::init(source.items(), opts);
}

// The stored record of `summary`: by its id, else by its creation time (a
// push stores a "local_" summary again under the server's id).
std::optional<DailySummary> storedCounterpart(const DailySummary& summary) {
    const QList<DailySummary> all = DailySummaryManager::instance().readFromLocal();
    for (const DailySummary& s : all)
        if (s.objectId() == summary.objectId()) return s;
    const auto created = summary.createdTime();
    if (!created) return std::nullopt;
    for (const DailySummary& s : all)
        if (s.createdTime() && s.createdTime()->toMSecsSinceEpoch() == created->toMSecsSinceEpoch()) return s;
    return std::nullopt;
}

// The store kept nothing of a write (a full disk, no database): what was
// stored before stands. A record that is not stored is no such case.
bool refusedByStore(const StoreWrite& written) {
    return written.failure() == StoreWrite::Failure::Refused || written.failure() == StoreWrite::Failure::Closed;
}

qint64 updateMs(const DailySummary& summary) {
    const auto t = summary.updatedTime();
    return t ? t->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

}  // namespace

void ScheduleRunGate::release() {
    for (std::coroutine_handle<> caller : std::exchange(waiting_, {}))
        QTimer::singleShot(0, this, [caller] { caller.resume(); });
}

ScheduleController::ScheduleController(QObject* parent)
    : QObject(parent), defaultSchedule_(makeDefaultSchedule()), signedOutSchedule_(Schedule::reset(defaultSchedule_)) {
    today_ = today();
    todayWeekIndex_ = weekIndexOf(today_);
    highlight_ = timebase::Clock::instance().createTimer(this);
    connect(highlight_, &timebase::ClockTimer::timeout, this, [this] { updateCurProcess(); });
    onInit();
}

ScheduleController::~ScheduleController() {
    onClose();
    // Callers waiting for a run are let go.
    gate_->closed = true;
    gate_->release();
}

ScheduleController& ScheduleController::self() { return Get::require<ScheduleController>(); }

ScheduleController& ScheduleController::forScreen() {
    Get::putIfAbsent<ScheduleController>();
    return self();
}

Schedule ScheduleController::makeDefaultSchedule() {
    const QDateTime now = timebase::Clock::instance().now();
    struct Entry {
        int hour;
        int minute;
        const char* key;
    };
    static const Entry kEntries[] = {
        {5, 20, "schedule_demo"}, {6, 20, "sport"}, {7, 0, "study_english"}, {20, 0, "read"}};
    QList<ScheduleItem> items;
    for (const Entry& e : kEntries)
        items.append({DateTimeUtils::resetWith(now, e.hour, e.minute), TranslationService::tr(e.key),
                      ScheduleItem::kDefaultRating});
    return Schedule::init(items);
}

QStringList ScheduleController::weekTitles() const {
    QStringList titles;
    for (const char* key : kWeekKeys) titles << TranslationService::tr(key);
    return titles;
}

bool ScheduleController::signedIn() const {
    const auto* users = Get::find<UserController>();
    return users && users->isSignedIn();
}

QCoro::Task<> ScheduleController::onInit() {
    QPointer<ScheduleController> self(this);
    if (auto* users = Get::find<UserController>()) {
        // Tied to this controller: it ends when the controller goes.
        connect(users, &UserController::userStream, this, [this](const std::optional<User>&) { onUser(); });
    }
    co_await updateCurSchedule();
    if (!self) co_return;
    const bool forToday = current_ && (current_->weekly() == ScheduleWeekly::NONE ||
                                       toIndex(current_->weekly()) == today_.dayOfWeek());
    if (forToday) {
        updateCurProcess();
        startHighlight();
    } else {
        stopHighlight();
        setProcessIndex(0);
    }
    setSelectedWeeklyIndex(todayWeekIndex_);
    initialized_ = true;
    std::shared_ptr<ScheduleRunGate> gate = gate_;
    emit initialized();
    // Lets go the summary calls that waited for the start.
    gate->release();
}

QCoro::Task<> ScheduleController::onUser() {
    QPointer<ScheduleController> self(this);
    co_await ScheduleManager::instance().syncDataFromServerToLocal();
    if (!self) co_return;
    co_await updateCurSchedule();
}

void ScheduleController::onClose() {
    stopHighlight();
    setDeleting(false);
    setSelectedWeeklyIndex(-1);
}

void ScheduleController::startHighlight() {
    if (auto& running = runningHighlight(); running && running != highlight_) running->stop();
    highlight_->stop();
    highlight_->start(kHighlightIntervalMs);
    runningHighlight() = highlight_;
}

void ScheduleController::stopHighlight() {
    if (auto& running = runningHighlight(); running) running->stop();
    highlight_->stop();
}

bool ScheduleController::highlightRunning() const { return highlight_->isActive(); }

QCoro::Task<> ScheduleController::updateCurSchedule() {
    // Held by value: the coroutine may outlive the controller.
    std::shared_ptr<ScheduleRunGate> gate = gate_;
    QPointer<ScheduleController> self(this);
    const quint64 mine = ++requested_;
    if (running_) {
        // The run going on may have read the state before this call; the
        // runner goes round once more, and this call ends with that run.
        while (!gate->closed && gate->finished < mine) co_await gate->wait();
        co_return;
    }
    running_ = true;
    while (self && gate->finished < requested_) {
        const quint64 covers = requested_;
        co_await chooseSchedule();
        if (!self) co_return;
        gate->finished = covers;
        gate->release();
    }
    running_ = false;
}

QCoro::Task<> ScheduleController::chooseSchedule() {
    QPointer<ScheduleController> self(this);
    followDay();
    if (!signedIn()) {
        showSchedule(signedOutSchedule_);
        co_return;
    }
    ScheduleManager& manager = ScheduleManager::instance();
    QList<Schedule> stored = manager.readSchedulesFromLocal();

    // The template of the missing weekdays: the user's own every-day
    // schedule when there is one, so its entries are not lost.
    QList<Schedule> everyDay;
    for (const Schedule& s : stored)
        if (s.weekly() == ScheduleWeekly::NONE) everyDay.append(s);
    const Schedule& source = everyDay.isEmpty() ? defaultSchedule_ : everyDay.first();

    StoreWrite kept;
    for (ScheduleWeekly weekday : kWeekdays) {
        const bool have = std::any_of(stored.begin(), stored.end(),
                                      [weekday](const Schedule& s) { return s.weekly() == weekday; });
        if (have) continue;
        const StoreWrite made = co_await manager.createSchedule(weekdayCopy(source, weekday));
        if (!self) co_return;
        if (!made) kept = made;
    }
    // Only once the weekdays hold its entries.
    if (kept) {
        for (const Schedule& s : everyDay) {
            if (const StoreWrite gone = co_await manager.deleteSchedule(s); !gone) kept = gone;
            if (!self) co_return;
        }
    }
    // The user learns that the week is not complete; the next run tries again.
    showStoreFailure(kept);

    // Read again: a created schedule is stored under the server's id.
    stored = ScheduleManager::instance().readSchedulesFromLocal();
    const int wanted = selectedWeeklyIndex_ >= 0 ? selectedWeeklyIndex_ : todayWeekIndex_;
    std::optional<Schedule> chosen;
    for (ScheduleWeekly weekday : kWeekdays) {
        auto it = std::find_if(stored.begin(), stored.end(),
                               [weekday](const Schedule& s) { return s.weekly() == weekday; });
        if (it == stored.end()) continue;  // a store that refused the write; logged there
        if (!chosen && toIndex(weekday) % 7 == wanted) chosen = *it;
        ScheduleManager::updateNotification(*it);
    }
    if (!chosen) {
        Log::e(QStringLiteral("ScheduleController: no stored schedule for weekday tab %1; the default is shown")
                   .arg(wanted));
        chosen = signedOutSchedule_;
    }
    showSchedule(*chosen);
}

void ScheduleController::showSchedule(const Schedule& schedule) {
    current_ = schedule;
    items_ = scheduleItemsInTimeOrder(schedule.items());
    emit scheduleItemsChanged();
    if (notice_ != schedule.notice()) {
        notice_ = schedule.notice();
        emit noticeChanged(notice_);
    }
    if (highlight_->isActive()) updateCurProcess();
}

void ScheduleController::updateCurProcess() {
    followDay();
    const auto at = currentScheduleEntry(items_, timebase::Clock::instance().now().time());
    if (at) setProcessIndex(*at);
}

void ScheduleController::followDay() {
    const QDate now = today();
    if (now == today_) return;
    const int before = todayWeekIndex_;
    today_ = now;
    todayWeekIndex_ = weekIndexOf(now);
    emit todayWeekIndexChanged(todayWeekIndex_);
    // A view of the old today moves on to the new one.
    if (initialized_ && selectedWeeklyIndex_ == before) {
        setSelectedWeeklyIndex(todayWeekIndex_);
        // A run going on reads the new tab itself.
        if (!running_) updateCurSchedule();
    }
}

void ScheduleController::setProcessIndex(int index) {
    if (processIndex_ == index) return;
    processIndex_ = index;
    emit processIndexChanged(index);
}

void ScheduleController::setDeleting(bool deleting) {
    if (deleting_ == deleting) return;
    deleting_ = deleting;
    emit deletingChanged(deleting);
}

void ScheduleController::setSelectedWeeklyIndex(int index) {
    if (selectedWeeklyIndex_ == index) return;
    selectedWeeklyIndex_ = index;
    emit selectedWeeklyIndexChanged(index);
}

void ScheduleController::setSelfEvaluationType(SelfEvaluationType type) {
    if (selfEvaluationType_ == type) return;
    selfEvaluationType_ = type;
    emit selfEvaluationTypeChanged(type);
}

StoreWrite ScheduleController::save(const Schedule& schedule) {
    ScheduleManager& manager = ScheduleManager::instance();
    Schedule stored = schedule;
    std::optional<Schedule> before;
    StoreWrite written = manager.updateLocally(stored, before);
    // Signed out the schedule lives in memory only: none is stored to find.
    if (!signedIn()) {
        signedOutSchedule_ = schedule;
        if (written.failure() == StoreWrite::Failure::Missing) written = StoreWrite::done();
    }
    if (refusedByStore(written)) return written;
    // Not awaited: the manager logs a failed server call and keeps it queued.
    manager.sendUpdated(std::move(stored), std::move(before));
    return written;
}

StoreWrite ScheduleController::saveAndShow(const Schedule& schedule) {
    const StoreWrite written = save(schedule);
    // The screen shows what is stored: a change the store refused is not
    // shown, so the user does not take it for kept. Signed out, memory holds it.
    if (!refusedByStore(written) || !signedIn()) showSchedule(schedule);
    return written;
}

StoreWrite ScheduleController::addPlanItem(const QTime& time, const QString& text) {
    if (!current_) return StoreWrite::done();
    QList<ScheduleItem> items = items_;
    items.append({DateTimeUtils::resetWith(timebase::Clock::instance().now(), time.hour(), time.minute()), text,
                  ScheduleItem::kDefaultRating});
    Schedule changed = Schedule::reset(*current_);
    changed.setItems(items);
    return saveAndShow(changed);
}

StoreWrite ScheduleController::deleteItem(int position) {
    if (!current_ || position < 0 || position >= items_.size()) return StoreWrite::done();
    QList<ScheduleItem> items = items_;
    const int before = int(items.size());
    items.removeAt(position);
    Schedule changed = Schedule::reset(*current_);
    changed.setItems(items);
    const StoreWrite written = saveAndShow(changed);
    // The save plans the remaining entries again from base + 0; the former
    // last id would be left ringing. A refused save keeps it: it is stored.
    if (!refusedByStore(written))
        NotificationUtils::cancelNotification(NotificationUtils::scheduleItemId(toIndex(changed.weekly()), before - 1));
    return written;
}

StoreWrite ScheduleController::updateNoticeState() {
    if (!current_) return StoreWrite::done();
    Schedule changed = Schedule::reset(*current_);
    changed.setNotice(!notice_);
    return saveAndShow(changed);
}

std::optional<int> ScheduleController::startScrollOffset(int count, int processIndex, int screenHeight, int maxOffset) {
    const int b = (processIndex - 1) * kStartScrollEntryHeight;
    if (b < screenHeight) return std::nullopt;
    if (count * kStartScrollEntryHeight - b > screenHeight) return b;
    return maxOffset;
}

QString ScheduleController::selfValuationIconName(SelfEvaluationType type) {
    switch (type) {
    case SelfEvaluationType::emtpy: return QStringLiteral("face");
    case SelfEvaluationType::smile: return QStringLiteral("mood");
    case SelfEvaluationType::sad: return QStringLiteral("mood_bad");
    }
    return QStringLiteral("face");
}

QColor ScheduleController::selfValuationColor(SelfEvaluationType type) {
    switch (type) {
    case SelfEvaluationType::emtpy: return AppTheme::current().displayText;
    case SelfEvaluationType::smile: return QColor::fromRgba(AppColors::colorSuccess);
    case SelfEvaluationType::sad: return QColor::fromRgba(AppColors::colorFailure);
    }
    return AppTheme::current().displayText;
}

QString ScheduleController::selfValuationTitle(SelfEvaluationType type) {
    switch (type) {
    case SelfEvaluationType::emtpy: return TranslationService::tr("schedule_normal");
    case SelfEvaluationType::smile: return TranslationService::tr("schedule_good");
    case SelfEvaluationType::sad: return TranslationService::tr("schedule_bad");
    }
    return {};
}

// ---- daily summaries ----------------------------------------------------------------

Schedule ScheduleController::todaysSchedule() const {
    if (!signedIn()) return signedOutSchedule_;
    const int iso = today().dayOfWeek();
    const QList<Schedule> stored = ScheduleManager::instance().readSchedulesFromLocal();
    for (const Schedule& s : stored)
        if (toIndex(s.weekly()) == iso) return s;
    // The weekdays not made yet (the store refused them; logged there).
    for (const Schedule& s : stored)
        if (s.weekly() == ScheduleWeekly::NONE) return s;
    return defaultSchedule_;
}

void ScheduleController::setDailySummary(const DailySummary& summary) {
    dailySummary_ = summary;
    emit dailySummaryChanged();
}

QCoro::Task<> ScheduleController::createDailySummary() {
    std::shared_ptr<ScheduleRunGate> gate = gate_;
    QPointer<ScheduleController> self(this);
    // A signed-in user's weekday schedules are complete once the start has
    // run (a summary page may be the first to build the controller).
    while (self && !initialized_ && !gate->closed) co_await gate->wait();
    if (!self) co_return;

    DailySummaryManager& manager = DailySummaryManager::instance();
    const Schedule schedule = todaysSchedule();
    std::optional<DailySummary> found = manager.readToday();
    if (!found) {
        const DailySummary made = DailySummary::init(schedule.items(), schedule.weekly());
        setDailySummary(made);
        // A summary the store refused (logged) is kept in memory: the text
        // saved into it later stores it as a new summary.
        const StoreWrite created = co_await manager.create(made);
        if (!self || !created) co_return;
        // Stored under the server's id when the server took it: later
        // updates must find that record.
        setDailySummary(manager.readToday().value_or(made));
        co_return;
    }
    found->setItems(schedule.items());
    found->setWeekly(schedule.weekly());
    setDailySummary(*found);
    // A refused refresh of the entries (logged) leaves the stored ones; the
    // text's save writes them along.
    const StoreWrite refreshed = co_await manager.update(*found);
    Q_UNUSED(refreshed);
}

QCoro::Task<> ScheduleController::fetchSummaries() {
    QPointer<ScheduleController> self(this);
    co_await DailySummaryManager::instance().syncDataFromServerToLocal();
    if (!self) co_return;
    QList<DailySummary> written;
    for (const DailySummary& s : DailySummaryManager::instance().readFromLocal()) {
        if (s.summary().trimmed().isEmpty()) continue;
        if (!isReadableSummary(s.summary()))
            Log::w(QStringLiteral("Daily summary %1 holds a text that is not a document; it is shown as stored")
                       .arg(s.objectId()));
        written.append(s);
    }
    std::stable_sort(written.begin(), written.end(),
                     [](const DailySummary& a, const DailySummary& b) { return updateMs(a) > updateMs(b); });
    dailySummaryList_ = written;
    emit dailySummaryListChanged();
}

StoreWrite ScheduleController::storeSummary(const QString& text) {
    if (!dailySummary_) {
        Log::e(QStringLiteral("ScheduleController: no summary of today has been read; the text is not stored"));
        return StoreWrite::missing(QStringLiteral("no summary of today has been read"));
    }
    DailySummaryManager& manager = DailySummaryManager::instance();
    DailySummary summary = *dailySummary_;
    summary.setSummary(text);
    if (const auto stored = storedCounterpart(summary)) {
        summary.setObjectId(stored->objectId());
        std::optional<DailySummary> before;
        const StoreWrite written = manager.updateLocally(summary, before);
        if (!written) return written;
        setDailySummary(summary);
        unsentSummary_ = UnsentSummary{summary, std::move(before), false};
        return written;
    }
    // Gone from the store since it was read (the stores are emptied at a
    // sign-in): stored afresh, so the text is kept.
    Log::w(QStringLiteral("Daily summary %1 is no longer stored; its text is stored as a new summary")
               .arg(summary.objectId()));
    DailySummaryInit opts;
    opts.createdTime = summary.createdTime();
    opts.rating = summary.rating();
    opts.summary = text;
    opts.note = summary.note();
    DailySummary fresh = DailySummary::init(summary.items(), summary.weekly(), opts);
    const StoreWrite written = manager.createLocally(fresh);
    if (!written) return written;
    setDailySummary(fresh);
    unsentSummary_ = UnsentSummary{fresh, std::nullopt, true};
    return written;
}

QCoro::Task<> ScheduleController::sendSummary() {
    QPointer<ScheduleController> self(this);
    if (std::optional<UnsentSummary> unsent = std::exchange(unsentSummary_, std::nullopt)) {
        DailySummaryManager& manager = DailySummaryManager::instance();
        // A new one is created on the server by the push, which gives the
        // stored record the server's id.
        if (unsent->created)
            co_await manager.syncDataFromLocalToServer();
        else
            co_await manager.sendUpdated(std::move(unsent->summary), std::move(unsent->before));
    }
    if (!self) co_return;
    co_await fetchSummaries();
}

QCoro::Task<StoreWrite> ScheduleController::updateSummary(QString text) {
    const StoreWrite written = storeSummary(text);
    if (written) co_await sendSummary();
    co_return written;
}

bool ScheduleController::isReadableSummary(const QString& text) {
    return text.isEmpty() || richtext::Delta::parse(text).has_value();
}

QString ScheduleController::dailySummaryTitle(const QString& text) {
    if (text.isEmpty()) return {};
    if (const auto document = richtext::Delta::parse(text)) return document->plainText();
    return text;
}
