#include "data/service/data_service.h"

#include <QPointer>
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "core/get/get.h"
#include "core/log/log.h"
#include "core/notifications/notification_utils.h"
#include "data/manager/daily_summary_manager.h"
#include "data/manager/note_manager.h"
#include "data/manager/record_sync.h"
#include "data/manager/schedule_manager.h"
#include "data/manager/task_list_manager.h"
#include "data/manager/tomato_manager.h"
#include "data/models/current_user.h"
#include "data/models/user_account.h"
#include "data/providers/tarnvel_manager.h"
#include "data/service/unsent_records.h"

namespace {

// A manager's push or pull answers false when it failed. The catch stays as
// the edge of a run nobody awaits: anything thrown past it would end the run
// without marking it finished, and no synchronisation would start again.
template <class F>
QCoro::Task<bool> guarded(const char* name, F call) {
    if (!TarnvelManager::database()) {
        Log::e(QStringLiteral("Synchronisation step %1: the database is not open").arg(QLatin1String(name)));
        co_return false;
    }
    try {
        co_return co_await call();
    } catch (const std::exception& e) {
        Log::e(
            QStringLiteral("Synchronisation step %1 failed: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
        co_return false;
    }
}

struct TypeSteps {
    const char* name;
    DataService::Step push;
    DataService::Step pull;
};

// The record types of a run, in order; focus periods only in the full one.
std::vector<TypeSteps> typeSteps(const DataService::Steps& s, bool full) {
    std::vector<TypeSteps> types;
    types.push_back({"task", s.taskPush, s.taskPull});
    types.push_back({"schedule", s.schedulePush, s.schedulePull});
    if (full) types.push_back({"tomato", s.tomatoPush, s.tomatoPull});
    types.push_back({"note", s.notePush, s.notePull});
    types.push_back({"summary", s.summaryPush, s.summaryPull});
    return types;
}

}  // namespace

DataService::DataService(Steps steps) : steps_(std::move(steps)) {}

DataService& DataService::instance() { return Get::require<DataService>(); }

DataService::Steps DataService::defaultSteps() {
    Steps s;
    s.user = []() -> QCoro::Task<bool> {
        UserAccount* users = UserAccount::registered();
        if (!users) co_return true;
        co_return co_await users->updateUserFromServer();
    };
    s.taskPush = [] { return guarded("task.push", [] { return TaskListManager().syncDataFromLocalToServer(); }); };
    s.taskPull = [] { return guarded("task.pull", [] { return TaskListManager().syncDataFromServerToLocal(); }); };
    s.schedulePush = [] {
        return guarded("schedule.push", [] { return ScheduleManager().syncDataFromLocalToServer(); });
    };
    s.schedulePull = [] {
        return guarded("schedule.pull", [] { return ScheduleManager().syncDataFromServerToLocal(); });
    };
    s.tomatoPush = [] { return guarded("tomato.push", [] { return TomatoManager().syncDataFromLocalToServer(); }); };
    s.tomatoPull = [] { return guarded("tomato.pull", [] { return TomatoManager().syncDataFromServerToLocal(); }); };
    s.notePush = [] { return guarded("note.push", [] { return NoteManager().syncDataFromLocalToServer(); }); };
    s.notePull = [] { return guarded("note.pull", [] { return NoteManager().syncDataFromServerToLocal(); }); };
    s.summaryPush = [] {
        return guarded("summary.push", [] { return DailySummaryManager().syncDataFromLocalToServer(); });
    };
    s.summaryPull = [] {
        return guarded("summary.pull", [] { return DailySummaryManager().syncDataFromServerToLocal(); });
    };
    s.afterRun = [] {
        UnsentRecords::forgetSent();
        matchNotificationsToStore();
    };
    return s;
}

void DataService::matchNotificationsToStore() {
    if (!NotificationUtils::isStarted()) return;
    if (!TarnvelManager::database()) {
        Log::e(QStringLiteral("The notifications cannot be matched to the records: the database is not open"));
        return;
    }
    // Readers only: a record that cannot be read is logged and left out.
    TaskListManager().planAllReminders();
    if (CurrentUser::isSignedIn()) ScheduleManager().planAllNotifications();
}

void DataService::setStepObserver(std::function<void(const QString&)> observer) { observer_ = std::move(observer); }

void DataService::note(const QPointer<DataService>& self, const QString& step) {
    Log::d(QStringLiteral("Synchronisation: %1").arg(step));
    if (!self) return;
    // A copy: an observer may replace itself.
    const auto observer = self->observer_;
    if (observer) observer(step);
}

QCoro::Task<bool> DataService::syncParseData() { co_return co_await request(&instance(), false); }

QCoro::Task<bool> DataService::forceSyncParseData() { co_return co_await request(&instance(), true); }

void DataService::resumeWaiters() {
    // The waiting requests go on from the event loop, not from inside the
    // frame that ended the run or the hold.
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(waiters_);
    for (auto handle : waiting)
        QMetaObject::invokeMethod(
            this, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

std::shared_ptr<void> DataService::hold() {
    QPointer<DataService> self(&instance());
    ++self->holds_;
    return std::shared_ptr<void>(nullptr, [self](void*) {
        if (self && --self->holds_ == 0) self->resumeWaiters();
    });
}

QCoro::Task<> DataService::waitUntilIdle() {
    QPointer<DataService> self(&instance());
    while (self && self->running_) co_await RunWaiter{self.data()};
}

QCoro::Task<bool> DataService::request(QPointer<DataService> self, bool full) {
    const quint64 ticket = ++self->requested_;
    if (full) self->fullWanted_ = true;
    while (self && self->completed_ < ticket) {
        if (self->running_ || self->holds_ > 0) {
            co_await RunWaiter{self.data()};
            continue;
        }
        self->running_ = true;
        const quint64 covered = self->requested_;
        const bool runFull = self->fullWanted_;
        self->fullWanted_ = false;
        const bool ok = co_await runOnce(self, runFull);
        if (!self) co_return false;
        // Whatever the run brought, removed or left, and however far it got.
        if (self->steps_.afterRun) self->steps_.afterRun();
        self->running_ = false;
        self->completed_ = std::max(self->completed_, covered);
        self->lastOk_ = ok;
        self->resumeWaiters();
        if (const int notSent = RecordSync::untold(); notSent > 0) emit self->recordsNotSent(notSent);
        emit self->runFinished(ok);
    }
    co_return self ? self->lastOk_ : false;
}

QCoro::Task<bool> DataService::runOnce(QPointer<DataService> self, bool full) {
    const Steps s = self->steps_;
    const quint64 generation = CurrentUser::generation();
    const char* kind = full ? "full" : "background";
    auto stillCurrent = [generation, kind] {
        if (CurrentUser::generation() == generation) return true;
        Log::w(QStringLiteral("The %1 synchronisation stops: the signed-in user changed").arg(QLatin1String(kind)));
        return false;
    };

    note(self, QStringLiteral("user"));
    if (!co_await s.user()) {
        Log::e(
            QStringLiteral("The %1 synchronisation stops: the user could not be refreshed").arg(QLatin1String(kind)));
        co_return false;
    }

    // Another account's unsent records (a create that was answered after a
    // change of user) wait aside for their owner instead of being shown here.
    // When that is refused (logged) they stay in place; the pushes leave
    // them alone all the same.
    if (const auto user = CurrentUser::objectId(); user && TarnvelManager::database()) {
        if (!UnsentRecords::setAsideForOthers(*user))
            Log::w(QStringLiteral("Other accounts' unsent records stay in place"));
    }

    const std::vector<TypeSteps> types = typeSteps(s, full);
    // Pulls started and not awaited; the run ends when they have.
    std::vector<QCoro::Task<bool>> pulls;
    bool ok = true;
    for (const auto& type : types) {
        if (!stillCurrent()) {
            ok = false;
            break;
        }
        const QString name = QString::fromLatin1(type.name);
        note(self, name + QStringLiteral(".push"));
        if (!co_await type.push()) {
            Log::e(QStringLiteral("The %1 synchronisation stops at the push of %2").arg(QLatin1String(kind), name));
            ok = false;
            break;
        }
        if (!stillCurrent()) {
            ok = false;
            break;
        }
        note(self, name + QStringLiteral(".pull"));
        if (full) {
            if (!co_await type.pull()) {
                Log::e(QStringLiteral("The full synchronisation stops at the pull of %1").arg(name));
                ok = false;
                break;
            }
        } else {
            pulls.push_back(type.pull());
        }
    }
    for (const auto& pull : pulls) {
        if (!co_await pull) Log::w(QStringLiteral("A background pull failed; its local records stay"));
    }
    if (ok) Log::s(QStringLiteral("The %1 synchronisation has finished").arg(QLatin1String(kind)));
    co_return ok;
}

// Managers are made for each step and dropped after it: the service holds
// nothing of the database between runs.
QCoro::Task<StoreWrite> DataService::deleteAllLocalData() {
    if (!TarnvelManager::database()) {
        Log::e(QStringLiteral("Deleting the local data: the database is not open"));
        co_return StoreWrite::closed();
    }
    const QPointer<DataService> self(&instance());
    const std::pair<const char*, std::function<StoreWrite()>> stores[] = {
        {"delete.task", [] { return TaskListManager().deleteLocalAll(); }},
        {"delete.schedule", [] { return ScheduleManager().deleteLocalAll(); }},
        {"delete.note", [] { return NoteManager().deleteLocalAll(); }},
        {"delete.summary", [] { return DailySummaryManager().deleteLocalAll(); }},
        {"delete.tomato", [] { return TomatoManager().deleteLocalAll(); }},
    };
    for (const auto& [step, deleteAll] : stores) {
        note(self, QString::fromLatin1(step));
        if (StoreWrite result = deleteAll(); !result) {
            Log::e(QStringLiteral("Deleting the local data stops at %1; the later stores keep their records")
                       .arg(QLatin1String(step)));
            co_return result;
        }
    }
    co_return StoreWrite::done();
}

QCoro::Task<bool> DataService::syncUserData() {
    const QPointer<DataService> self(&instance());
    const Steps s = self->steps_;
    note(self, QStringLiteral("user"));
    co_return co_await s.user();
}

namespace {

// The push awaited, the pull started and left to run.
QCoro::Task<bool> pushThenStartPull(DataService::Step push, DataService::Step pull) {
    if (!co_await push()) co_return false;
    pull();
    co_return true;
}

}  // namespace

QCoro::Task<bool> DataService::syncTaskData() {
    const Steps& s = instance().steps_;
    return pushThenStartPull(s.taskPush, s.taskPull);
}

QCoro::Task<bool> DataService::syncScheduleData() {
    const Steps& s = instance().steps_;
    return pushThenStartPull(s.schedulePush, s.schedulePull);
}

QCoro::Task<bool> DataService::syncNoteData() {
    const Steps& s = instance().steps_;
    return pushThenStartPull(s.notePush, s.notePull);
}

QCoro::Task<bool> DataService::syncDailySummaryData() {
    const Steps& s = instance().steps_;
    return pushThenStartPull(s.summaryPush, s.summaryPull);
}

QCoro::Task<bool> DataService::handOverUnsent() {
    const QPointer<DataService> self(&instance());
    const auto user = CurrentUser::objectId();
    const quint64 generation = CurrentUser::generation();
    auto failed = [&self](const QString& why) {
        Log::e(QStringLiteral("Sign-in: the records not on the server yet could not be sent; nothing is deleted: %1")
                   .arg(why));
        if (self) emit self->handOverFailed();
        return false;
    };
    if (user && TarnvelManager::database()) {
        if (const StoreWrite setAside = UnsentRecords::setAsideForOthers(*user); !setAside)
            co_return failed(setAside.reason());
    }
    const Steps s = self->steps_;
    const int refusedBefore = RecordSync::refusals();
    const std::vector<TypeSteps> pushes{{"task", s.taskPush, nullptr},
                                        {"schedule", s.schedulePush, nullptr},
                                        {"note", s.notePush, nullptr},
                                        {"summary", s.summaryPush, nullptr},
                                        {"tomato", s.tomatoPush, nullptr}};
    for (std::size_t i = 0; i < pushes.size(); ++i) {
        const QString name = QString::fromLatin1(pushes[i].name);
        note(self, QStringLiteral("handover.") + name);
        const bool sent = co_await pushes[i].push();
        if (!self) co_return false;
        if (!sent) co_return failed(QStringLiteral("the push of %1 failed").arg(name));
        if (CurrentUser::generation() != generation) {
            Log::w(QStringLiteral("Sign-in: the signed-in user changed while the unsent records were sent"));
            co_return false;
        }
    }
    // A record the server would not take is still here: emptying the stores
    // would lose it.
    if (RecordSync::refusals() != refusedBefore)
        co_return failed(QStringLiteral("the server did not take some of them"));
    UnsentRecords::forgetSent();
    co_return true;
}

QCoro::Task<> DataService::afterSignIn() {
    const QPointer<DataService> self(&instance());
    // What only this device holds goes to the account first; the stores
    // are emptied only when it has arrived.
    const bool handedOver = co_await handOverUnsent();
    if (!handedOver || !self) co_return;
    // What a store kept was handed over to the account just now, and the
    // pulls replace it with the account's records: the synchronisation goes
    // on, and the user is told.
    if (const StoreWrite emptied = co_await deleteAllLocalData(); !emptied) emit self->localWriteFailed(emptied);
    co_await syncParseData();
}

void DataService::followSignIns(UserAccount* users) {
    if (!users) return;
    QObject::connect(users, &UserAccount::leaving, users, [](const QString& userId) {
        // The user is leaving whatever came of it; they learn that the notes
        // were not kept.
        if (const StoreWrite noted = UnsentRecords::leaving(userId); !noted)
            emit DataService::instance().localWriteFailed(noted);
    });
    // The service is looked up at each sign-in: the account may be built
    // before it is.
    QObject::connect(users, &UserAccount::signedIn, users, [] { afterSignIn(); });
}
