#pragma once
// Orders the synchronisation of every record type between the local
// database and the backend. The record managers do the work (push: create
// the records the server does not know yet; pull: take the server's
// records); this decides which run, in which order, and what is awaited.
//
//   DataService::syncParseData();                        // background, at start-up
//   const bool ok = co_await DataService::forceSyncParseData(); // the personal page's item
//
// Background: the user, then for events, schedules, notes and daily
// summaries in turn the push (awaited) and the pull (started; it runs while
// the next push goes). Focus periods only take part in the full one, where
// every step is awaited: user, events, schedules, focus periods, notes,
// daily summaries. A failed step ends the run there. Before the pushes,
// unsent records of other accounts are set aside for their owners
// (UnsentRecords).
//
// One synchronisation runs at a time. A request made while one runs waits
// for it and is then merged with every other waiting request into one run
// (a full one when any of them asked for it); each caller resumes when the
// run that covers its request has finished, with that run's outcome. A run
// ends when its pulls have finished too. While a hold is taken (an account
// being deleted) no run starts; requests made meanwhile wait for its end. When the signed-in user changes during a run,
// the run stops at its next step and the managers throw away what they fetched or were answered under the previous
// user.
//
// After every successful sign-in (UserAccount::signedIn) the records not
// on the server yet that belong to that account (or to nobody) are pushed to
// it, then every local store is emptied and the background synchronisation starts once
// that has completed, so the account's records replace those kept before.
//
// One instance, in the registry: start-up's wiring registers it with the
// record managers (Wiring::managers); the static calls below go to it. A
// test registers its own with the steps it scripts:
//
//   Get::putInstance(std::make_unique<DataService>(steps));

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "data/providers/store_write.h"

class UserAccount;

class DataService : public QObject {
    Q_OBJECT
public:
    // Each step answers false when it failed (the run then ends).
    using Step = std::function<QCoro::Task<bool>()>;
    struct Steps {
        Step user;
        Step taskPush, taskPull;
        Step schedulePush, schedulePull;
        Step tomatoPush, tomatoPull;
        Step notePush, notePull;
        Step summaryPush, summaryPull;
        // Run when a synchronisation has finished, its pulls included.
        std::function<void()> afterRun;
    };

    // The real managers' steps, or a test's.
    explicit DataService(Steps steps = defaultSteps());

    // The registered one (Get::require).
    static DataService& instance();

    // The background synchronisation; callers need not await it. True when
    // the run that covered the request succeeded.
    static QCoro::Task<bool> syncParseData();
    // The full synchronisation, awaited by its caller; false when a step
    // failed (the server could not be reached, a push or pull was refused).
    static QCoro::Task<bool> forceSyncParseData();

    // No synchronisation starts while the returned token lives; requests
    // made meanwhile wait and run once the last token is gone.
    static std::shared_ptr<void> hold();
    // Resumes when no synchronisation runs (at once when none does).
    static QCoro::Task<> waitUntilIdle();
    // Empties every local record store: events, schedules, notes, daily
    // summaries, focus periods, in this order. The first store that cannot
    // be emptied ends it there; its failure is answered.
    static QCoro::Task<StoreWrite> deleteAllLocalData();
    // Makes the pending notifications of events, and of schedules while a
    // user is signed in (a signed-out user's schedule is the schedule
    // screen's, kept in memory), match the local store. Nothing happens before the notification service has
    // started. Every run ends with it, whatever its outcome, and start-up
    // runs it when the service starts.
    static void matchNotificationsToStore();

    // The steps of the background synchronisation, one record type each:
    // the push awaited, then the pull started and not awaited (it runs on
    // in the background). False when the push failed.
    static QCoro::Task<bool> syncUserData();
    static QCoro::Task<bool> syncTaskData();
    static QCoro::Task<bool> syncScheduleData();
    static QCoro::Task<bool> syncNoteData();
    static QCoro::Task<bool> syncDailySummaryData();

    // What follows a successful sign-in: the records not on the server yet
    // that belong to the account signing in or to nobody are pushed to it
    // (other accounts' are set aside for their owners, UnsentRecords); when
    // that failed `handOverFailed` is emitted (start-up shows an error toast
    // on it) and nothing is deleted; else deleteAllLocalData (a store left
    // as it was is told by `localWriteFailed`), then syncParseData.
    static QCoro::Task<> afterSignIn();
    // The first part of that; false when a push failed.
    static QCoro::Task<bool> handOverUnsent();
    // Makes every successful sign-in of `users` run afterSignIn, and notes
    // the unsent records of a user who leaves as theirs (UnsentRecords).
    static void followSignIns(UserAccount* users);

    // The steps of the real managers.
    static Steps defaultSteps();
    // Told the name of every step as it starts ("user", "task.push",
    // "task.pull", ..., "delete.task", ...); tests record the order with it.
    void setStepObserver(std::function<void(const QString&)> observer);

signals:
    // A synchronisation run has finished (successfully or not).
    void runFinished(bool ok);
    // The records not on the server yet could not be handed over at a
    // sign-in; nothing was deleted.
    void handOverFailed();
    // Records or changes the server did not take (they stay here, and are
    // tried again by later runs); emitted once for each that was not told
    // before, at the end of a run.
    void recordsNotSent(int count);
    // A local write the user's own step led to was not kept: the stores
    // emptied after a sign-in, the owners of unsent records noted at a
    // sign-out. Start-up shows it with showStoreFailure.
    void localWriteFailed(StoreWrite result);

private:
    // Suspends a request until the running synchronisation has finished.
    struct RunWaiter {
        DataService* service;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { service->waiters_.push_back(handle); }
        void await_resume() const noexcept {}
    };

    // The coroutines hold the service by QPointer: one dropped from the
    // registry meanwhile (a test's end) ends them at their next step.
    static QCoro::Task<bool> request(QPointer<DataService> self, bool full);
    static QCoro::Task<bool> runOnce(QPointer<DataService> self, bool full);
    // Logs the step and tells the observer of `self`, when it is still there.
    static void note(const QPointer<DataService>& self, const QString& step);
    // Lets every waiting request and idle waiter look again, from the event loop.
    void resumeWaiters();

    const Steps steps_;
    std::function<void(const QString&)> observer_;
    bool running_ = false;
    int holds_ = 0;
    bool fullWanted_ = false;
    quint64 requested_ = 0;
    quint64 completed_ = 0;
    bool lastOk_ = true;
    std::vector<std::coroutine_handle<>> waiters_;
};
