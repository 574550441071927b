#include "presentation/pages/tomato/tomato_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/get/get.h"
#include "core/host/motion_sensors.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "core/translations/translation_service.h"
#include "core/utils/app_audio.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/providers/storage_controller.h"
#include "data/providers/tarnvel_manager.h"
#include "domain/user_controller.h"
#include "presentation/pages/tomato/tomato_page.h"
#include "presentation/widgets/store_failure_toast.h"
#include "presentation/widgets/task/tomato_bridge.h"
#include "presentation/widgets/toast_utils.h"
#include "timebase/clock.h"

namespace {

constexpr qint64 kHourMs = 3600 * 1000;
// Records made one by one, each with its own "now", lie a few milliseconds
// apart; they still belong to one cycle.
constexpr qint64 kChainToleranceMs = 1000;

qint64 nowMs() { return timebase::Clock::instance().nowMs(); }
qint64 msOf(const std::optional<QDateTime>& t) { return t ? t->toMSecsSinceEpoch() : 0; }

PomodoroConfig settings() {
    if (auto* storage = Get::find<StorageController>()) return storage->profile()->pomodoroConfig;
    return PomodoroConfig();
}

// The settings' lengths in milliseconds; a damaged length falls back to the
// default, so no cycle has a phase of no time.
std::pair<qint64, qint64> settingLengths() {
    const PomodoroConfig c = settings();
    const PomodoroConfig defaults;
    qint64 work = c.workDuring;
    qint64 rest = c.restDuring;
    if (work <= 0) {
        Log::e(QStringLiteral("the focus timer's work length %1 s is not usable; %2 s is used")
                   .arg(work)
                   .arg(defaults.workDuring));
        work = defaults.workDuring;
    }
    if (rest <= 0) {
        Log::e(QStringLiteral("the focus timer's rest length %1 s is not usable; %2 s is used")
                   .arg(rest)
                   .arg(defaults.restDuring));
        rest = defaults.restDuring;
    }
    return {work * 1000, rest * 1000};
}

bool databaseOpen() { return TarnvelManager::database() != nullptr; }

}  // namespace

void ProgressController::setElapsedSeconds(double seconds) {
    elapsedSeconds_ = seconds;
    emit changed();
}

TomatoController::TomatoController(QObject* parent) : QObject(parent) {
    auto& clock = timebase::Clock::instance();
    tick_ = clock.createTimer(this);
    connect(tick_, &timebase::ClockTimer::timeout, this, [this] { tick(); });
    startDelay_ = clock.createTimer(this);
    startDelay_->setSingleShot(true);
    connect(startDelay_, &timebase::ClockTimer::timeout, this, [this] {
        starting_ = false;
        exeTomato();
    });
    strictPause_ = clock.createTimer(this);
    strictPause_->setSingleShot(true);
    connect(strictPause_, &timebase::ClockTimer::timeout, this, [this] {
        if (!isCounting_) return;
        shakeState_ = 2;
        startWatch();
    });
    if (auto* users = Get::find<UserController>())
        connect(users, &UserController::userStream, this, [this] { onUser(); });
    // A preview shares the one player with the background loop; once it is
    // over the loop goes on.
    connect(AppAudio::events(), &AppAudioEvents::oneShotEnded, this, [this] { resumeBackgroundSound(); });
    // The look-up below runs before the service starts (it waits for the
    // user's consent): the phases of a cycle found over are taken back then,
    // before the service shows them as missed.
    connect(NotificationUtils::events(), &NotificationEvents::started, this, [this] {
        if (cancelOwed_ && !isCounting_ && !starting_) cancelPhaseNotifications(true);
    });

    // A cycle from before a restart counts on at once; the exchange with the
    // server follows when a signed-in user is known.
    if (databaseOpen()) exeTomato();
    onUser();
}

TomatoController::~TomatoController() { endWatch(); }

TomatoController& TomatoController::self() { return Get::require<TomatoController>(); }

ProgressController& TomatoController::progressController() {
    static ProgressController* progress = new ProgressController();
    return *progress;
}

void TomatoController::setTask(const std::optional<Task>& task) {
    task_ = task;
    emit changed();
}

void TomatoController::setIsCounting(bool counting) {
    if (isCounting_ == counting) return;
    isCounting_ = counting;
    emit changed();
}

void TomatoController::setMode(TomatoMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit changed();
}

void TomatoController::setGroupCountOfTask(int count) {
    const int clamped = std::clamp(count, 1, kMaxGroupCount);
    if (clamped != count) Log::w(QStringLiteral("a focus cycle of %1 pairs is counted as %2").arg(count).arg(clamped));
    if (groupCountOfTask_ == clamped) return;
    groupCountOfTask_ = clamped;
    emit changed();
}

void TomatoController::toggleGroupCountOfTask() {
    const int next = (groupCountOfTask_ + 1) % (kMaxGroupCount + 1);
    setGroupCountOfTask(next == 0 ? 1 : next);
}

bool TomatoController::isStrictPauseRunning() const { return strictPause_->isActive(); }

double TomatoController::workDuration() const {
    if (isCounting_ && cycle_) return cycle_->workMs() / 1000.0;
    return settingLengths().first / 1000.0;
}

double TomatoController::restDuration() const {
    if (isCounting_ && cycle_) return cycle_->restMs() / 1000.0;
    return settingLengths().second / 1000.0;
}

double TomatoController::totalCycleDuration() const {
    if (isCounting_ && cycle_) return cycle_->lengthSeconds();
    return (workDuration() + restDuration()) * groupCountOfTask_;
}

bool TomatoController::isHasBell() const { return !settings().bellName.isEmpty(); }

bool TomatoController::isBusy() const {
    if (isCounting_ || starting_) return true;
    if (!databaseOpen()) return false;
    const qint64 now = nowMs();
    const QList<Tomato> pending = TomatoManager::instance().findStartedTomato();
    return std::any_of(pending.begin(), pending.end(), [now](const Tomato& t) { return msOf(t.endDate()) > now; });
}

void TomatoController::showToast(const char* key) {
    ToastUtils::showToast(TranslationService::tr(key));
    emit toastShown(QString::fromLatin1(key));
}

bool TomatoController::startTomato(const std::optional<Task>& task) {
    if (isBusy()) {
        Log::w(QStringLiteral("a focus cycle is already on; the new one is not started"));
        showToast("tomato_clock_starting");
        return false;
    }
    if (!databaseOpen()) {
        Log::e(QStringLiteral("the focus cycle cannot start: the database is not open"));
        return false;
    }
    setTask(task);
    const auto [work, rest] = settingLengths();
    const int n = groupCountOfTask_;
    const FocusCycle cycle(nowMs(), work, rest, n);
    const QString restTitle = TranslationService::tr("start_rest");
    const QString restBody = TranslationService::tr("start_rest_hint");
    const QString workTitle = TranslationService::tr("start_work");
    const QString workBody = TranslationService::tr("start_work_hint");
    auto record = [&](qint64 from, qint64 to, TomatoType type, int which) {
        TomatoInit args;
        args.startDate = QDateTime::fromMSecsSinceEpoch(from);
        args.endDate = QDateTime::fromMSecsSinceEpoch(to);
        args.type = type;
        args.status = TomatoState::INIT;
        args.count = n;
        args.which = which;
        args.mode = mode_;
        args.isInterrupt = false;
        args.task = task;
        args.workDuration = to - from;
        return Tomato::init(std::move(args));
    };
    QList<Tomato> periods;
    for (const FocusCycle::Phase& phase : cycle.phases())
        periods.append(
            record(phase.startMs, phase.endMs, phase.working ? TomatoType::WORKING : TomatoType::RESTING, phase.which));
    // All or none: half a cycle would count later as if it were whole.
    if (showStoreFailure(TomatoManager::instance().create(periods))) {
        stop(StopReason::User);
        return false;
    }
    starting_ = true;
    for (const FocusCycle::Phase& phase : cycle.phases()) {
        const int i = phase.which - 1;
        // Each phase's end announces the next.
        if (phase.working)
            NotificationUtils::schedule(NotificationUtils::restStartId(i), restTitle, restBody,
                                        QDateTime::fromMSecsSinceEpoch(phase.endMs));
        else
            NotificationUtils::schedule(NotificationUtils::workStartId(i), workTitle, workBody,
                                        QDateTime::fromMSecsSinceEpoch(phase.endMs));
    }
    startDelay_->start(kStartDelayMs);
    return true;
}

std::optional<Tomato> TomatoController::getGoingTomato() {
    if (!databaseOpen()) return std::nullopt;
    const qint64 now = nowMs();
    TomatoManager& manager = TomatoManager::instance();
    for (Tomato t : manager.findStartedTomato()) {
        const qint64 end = msOf(t.endDate());
        if (end <= now) {
            t.setStatus(TomatoState::FINISH);
            // One the store refused (logged) is closed again at the next look-up.
            static_cast<void>(manager.update(t));
            continue;
        }
        if (msOf(t.startDate()) <= now) return t;
    }
    return std::nullopt;
}

void TomatoController::exeTomato() {
    const std::optional<Tomato> going = getGoingTomato();
    curTomato_ = going;
    if (!going) {
        stop(StopReason::NothingRunning);
        return;
    }
    Tomato running = *going;
    setGroupCountOfTask(int(running.count().value_or(1)));
    // The event as it is now; none when it was deleted meanwhile.
    if (running.taskObjectId()) setTask(running.task());
    running.setStatus(TomatoState::START);
    // Started or not yet, it counts as running: a refused write (logged)
    // changes nothing the user sees.
    static_cast<void>(TomatoManager::instance().update(running));
    curTomato_ = running;
    cycle_ = cycleOf(running);
    start();
}

FocusCycle TomatoController::cycleOf(const Tomato& running) const {
    const qint64 start = msOf(running.startDate());
    const qint64 end = msOf(running.endDate());
    const int n = std::clamp(int(running.count().value_or(1)), 1, kMaxGroupCount);
    const int which = std::clamp(int(running.which().value_or(1)), 1, n);
    const bool working = running.type() == TomatoType::WORKING;

    // The cycle's other records: the chain of phases that meet the running one.
    const qint64 window = std::max<qint64>(8 * kHourMs, 2 * n * (end - start));
    const QList<Tomato> near = TomatoManager::instance().readStartedWithin(
        QDateTime::fromMSecsSinceEpoch(start - window), QDateTime::fromMSecsSinceEpoch(end + window));
    auto find = [&](qint64 at, bool atStart, TomatoType type, int w) -> std::optional<Tomato> {
        for (const Tomato& t : near) {
            if (t.type() != type || t.which().value_or(0) != w || t.count().value_or(0) != n) continue;
            if (t.status() == TomatoState::CANCEL) continue;
            const qint64 edge = atStart ? msOf(t.startDate()) : msOf(t.endDate());
            if (std::llabs(edge - at) <= kChainToleranceMs) return t;
        }
        return std::nullopt;
    };
    std::optional<qint64> work = working ? std::optional(end - start) : std::nullopt;
    std::optional<qint64> rest = working ? std::nullopt : std::optional(end - start);
    // The phase before and after the running one give the other length.
    if (working) {
        if (auto r = find(end, true, TomatoType::RESTING, which))
            rest = msOf(r->endDate()) - msOf(r->startDate());
        else if (which > 1)
            if (auto r2 = find(start, false, TomatoType::RESTING, which - 1))
                rest = msOf(r2->endDate()) - msOf(r2->startDate());
    } else {
        if (auto w = find(start, false, TomatoType::WORKING, which))
            work = msOf(w->endDate()) - msOf(w->startDate());
        else if (which < n)
            if (auto w2 = find(end, true, TomatoType::WORKING, which + 1))
                work = msOf(w2->endDate()) - msOf(w2->startDate());
    }
    const auto [settingWork, settingRest] = settingLengths();
    if (!work) {
        Log::w(QStringLiteral("the running focus cycle's work length is not on record; the setting is used"));
        work = settingWork;
    }
    if (!rest) {
        Log::w(QStringLiteral("the running focus cycle's rest length is not on record; the setting is used"));
        rest = settingRest;
    }
    return FocusCycle::around(start, end, working, which, n, *work, *rest);
}

double TomatoController::elapsedNow() const {
    return cycle_ ? cycle_->elapsedSeconds(nowMs()) : 0;
}

void TomatoController::start() {
    setIsCounting(true);
    if (curTomato_) setGroupCountOfTask(int(curTomato_->count().value_or(1)));
    progressController().setElapsedSeconds(elapsedNow());
    if (!tick_->isActive()) tick_->start(kTickMs);
    resumeBackgroundSound();
    if (mode_ == TomatoMode::STRICT && !strictPause_->isActive()) {
        if (shakeState_ == 0) shakeState_ = 1;
        startWatch();
    }
}

void TomatoController::resumeBackgroundSound() {
    if (!isCounting_) return;
    const PomodoroConfig config = settings();
    // The sound waits for the window while the settings pause it.
    if (!config.bellName.isEmpty() && !(paused_ && config.isPauseInBackgroundFocusMusic))
        AppAudio::play(config.bellName, true);
}

void TomatoController::tick() {
    // From the wall clock: a machine that slept shows the right time at once.
    progressController().setElapsedSeconds(elapsedNow());
    if (cycle_ && cycle_->isOverAt(nowMs())) naturalEnd();
}

void TomatoController::naturalEnd() {
    // No tick may run while the phases are closed.
    tick_->stop();
    if (databaseOpen()) {
        const qint64 now = nowMs();
        TomatoManager& manager = TomatoManager::instance();
        for (Tomato t : manager.findStartedTomato()) {
            if (msOf(t.endDate()) > now) continue;
            t.setStatus(TomatoState::FINISH);
            // The user learns that the period just ended is not on record.
            showStoreFailure(manager.update(t));
        }
    }
    stop(StopReason::NaturalEnd);
    exeTomato();
}

void TomatoController::stop(StopReason reason) {
    setIsCounting(false);
    tick_->stop();
    startDelay_->stop();
    starting_ = false;
    progressController().setElapsedSeconds(0);
    AppAudio::stop();
    shakeState_ = 0;
    strictPause_->stop();
    endWatch();
    cycle_.reset();
    if (task_) setTask(std::nullopt);
    cancelPhaseNotifications(reason == StopReason::NaturalEnd || reason == StopReason::NothingRunning);
    // Periods still stored as running would come back at the next look-up.
    if (databaseOpen()) showStoreFailure(TomatoManager::instance().cancelTomatoes());
}

void TomatoController::cancelPhaseNotifications(bool keepDue) {
    if (!NotificationUtils::isStarted()) {
        cancelOwed_ = true;
        return;
    }
    cancelOwed_ = false;
    std::vector<qint64> ids;
    for (qint64 id = NotificationUtils::kRestStartFirstId; id <= NotificationUtils::kRestStartLastId; ++id)
        ids.push_back(id);
    for (qint64 id = NotificationUtils::kWorkStartFirstId; id <= NotificationUtils::kWorkStartLastId; ++id)
        ids.push_back(id);
    QSet<qint64> due;
    if (keepDue) {
        // A phase that has just ended naturally still has its notification
        // on its way (it fires a second after its moment); it is the one the
        // user waits for. One whose firing moment has passed was missed
        // while the program was closed or asleep: its cycle is over, so it
        // goes with the others.
        const qint64 now = nowMs();
        for (const auto& request : NotificationUtils::checkPendingNotificationRequests()) {
            const auto payload = QJsonDocument::fromJson(request.payload.toUtf8()).object();
            const qint64 remindAt = qint64(payload.value(QStringLiteral("remindTime")).toDouble());
            if (remindAt > 0 && remindAt <= now && request.fireAtMs > now) due.insert(request.id);
        }
    }
    for (qint64 id : ids)
        if (!due.contains(id)) NotificationUtils::cancelNotification(id);
}

void TomatoController::loadTomatoes() {
    // The list shows only its events' names, which it looks up once each.
    finishedTomatoes_ = databaseOpen() ? TomatoManager::instance().readFinishedTomatoes(TomatoManager::Events::AsPointers)
                                       : QList<Tomato>();
    emit finishedTomatoesChanged();
}

QCoro::Task<void> TomatoController::syncTomatoDataAndExe() {
    QPointer<TomatoController> self(this);
    if (databaseOpen()) {
        // Both swallow their failures; the look-up runs in any case.
        co_await TomatoManager::instance().syncDataFromLocalToServer();
        if (self && databaseOpen()) co_await TomatoManager::instance().syncDataFromServerToLocal();
    }
    if (self && databaseOpen()) self->exeTomato();
}

void TomatoController::onUser() {
    const QString user = CurrentUser::objectId().value_or(QString());
    if (user.isEmpty() || user == syncedUser_) return;
    syncedUser_ = user;
    syncTomatoDataAndExe();
}

void TomatoController::onAppResumed() {
    if (!paused_) return;
    paused_ = false;
    Log::v(QStringLiteral("AppLifecycleState = resumed"));
    if (databaseOpen()) exeTomato();
}

void TomatoController::onAppPaused() {
    if (paused_) return;
    paused_ = true;
    Log::v(QStringLiteral("AppLifecycleState = paused"));
    if (settings().isPauseInBackgroundFocusMusic) AppAudio::stop();
}

QString TomatoController::timeText(double seconds) {
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? qint64(std::floor(seconds)) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString TomatoController::shownTimeText() const {
    const double elapsed = progressController().elapsedSeconds();
    return timeText(settings().isCountdown ? totalCycleDuration() - elapsed : elapsed);
}

void TomatoController::startWatch() {
    endWatch();
    sensors_ = &MotionSensors::instance();
    connect(sensors_, &MotionSensors::userAccelerometer, this, &TomatoController::onUserAcceleration);
    sensors_->startWatch();
}

void TomatoController::endWatch() {
    // The stream may have gone first when the registry is emptied.
    if (!sensors_) return;
    disconnect(sensors_, nullptr, this, nullptr);
    sensors_->endWatch();
    sensors_ = nullptr;
}

void TomatoController::onUserAcceleration(double x, double y, double z) {
    if (std::abs(x) <= kShakeThreshold && std::abs(y) <= kShakeThreshold && std::abs(z) <= kShakeThreshold) return;
    if (shakeState_ == 1) {
        endWatch();
        showToast("play_phone_alert");
        shakeState_ = 0;
        strictPause_->start(kStrictPauseMs);
    } else if (shakeState_ == 2) {
        showToast("play_phone_over");
        shakeState_ = 0;
        stop(StopReason::Shake);
    }
}
