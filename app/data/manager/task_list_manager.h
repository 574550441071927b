#pragma once
// The one owner of the event records in the local store "task". Every write
// goes to the local database first; while a user is signed in and a backend
// client is set, it is then mirrored to the server without waiting. Each
// event's reminder notification follows its record, and the board is asked
// to reload after every change it shows; every view that shows events hears
// the same changes through `eventsChanged`. A write answers what it came to
// (StoreWrite): a failure of the database is logged here, once, and never
// goes on to the caller as an exception.
//
// Reminder notifications use the event's creation time in whole seconds as
// their id, so creation times are kept one second apart: an event created in
// the same second as a stored one is given the next free second.

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>
#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include "data/manager/board_reloader.h"
#include "data/models/task.h"
#include "data/providers/store_write.h"
#include "data/providers/tarnvel_base.h"

namespace parse {
class ParseClient;
}

class TaskListManager : public QObject, public TarnvelBase<Task> {
    Q_OBJECT

public:
    // Needs TarnvelManager::init to have opened the database.
    TaskListManager();

    // The shared manager, found in the registry (Get) and built at its first
    // use; start-up's wiring registers it once the database is open.
    static TaskListManager& instance();

    // The board to reload after a change; nullptr for none. Not owned.
    void setBoardReloader(BoardReloader* reloader) { reloader_ = reloader; }
    // After a batch of updates made without refresh, once the caller has
    // reloaded the board: tells the listeners once.
    void notifyEventsChanged() { emit eventsChanged(); }
    // The backend client; null (the default) takes the application's
    // (ParseManager::client) at each call. Nothing is sent while nobody is
    // signed in.
    void setParseClient(std::shared_ptr<parse::ParseClient> client) { client_ = std::move(client); }
    const std::shared_ptr<parse::ParseClient>& parseClient() const { return client_; }

    // Adds the event, reloads the board, plans its reminder and, unless
    // `onlyLocal`, creates it on the server. When the server answers, the
    // local record takes the server's id (keeping any change made since).
    // Answers the event as stored (its creation time may have moved to a free
    // second); nothing when the store refused it (logged).
    [[nodiscard]] std::optional<Task> createTask(Task task, bool onlyLocal = false);
    // Stamps the update time and rewrites the record. Missing (nothing
    // written or sent) when no record has the event's id.
    StoreWrite updateTask(Task task, bool refresh = true);
    // An event's new place on the board: its level and order index.
    struct BoardPlace {
        QString objectId;
        TaskLevel level = TaskLevel::IMP_NO_UGT;
        int sortIndex = 0;
    };
    // Gives each event its place and stamps its update time, all in one
    // transaction (one append, one sync): all are written or none (a
    // failure; Missing when one of the events is gone).
    // Only those three values of the stored records change, so nothing else
    // is decoded or written again. The server's copies follow; the reminder
    // of an event whose level changed (its title is the level's) is planned
    // again. Neither reloads the board nor tells the listeners.
    StoreWrite placeTasks(const QList<BoardPlace>& places);
    // Moves the event to the recycle bin and cancels its reminder.
    StoreWrite deleteTask(Task task);
    // Takes the event out of the recycle bin and plans its reminder again.
    StoreWrite restoreTask(Task task);
    // Deletes the event for good, locally and on the server; the board is not
    // reloaded (the recycle bin updates its own list). A failure (nothing
    // sent) when no record has the event's id or the store refused the
    // removal; a server delete that fails stays queued, so a pull does not
    // bring the event back.
    StoreWrite deleteTask2(Task task);
    // Empties the store in one write and cancels the reminders of the
    // removed events; a refused write leaves every event and reminder.
    StoreWrite deleteLocalAll();
    // The events that explain the board, once per installation. A store that
    // refuses one is logged and the rest are not tried.
    void createSampleTasks();
    // Makes the pending event reminders match the store: each stored event
    // whose reminder is still ahead has it planned; a pending event reminder
    // whose event is gone, done, in the recycle bin or without a reminder is
    // cancelled. A reminder due while the program was closed is left to the
    // notification service. Run after every synchronisation and when the
    // service starts. Answers the number of reminders that are planned.
    int planAllReminders();
    // The number of today's open events (the badge's count).
    int openTodayCount() const;

    // Creates every "local_" event on the server, one at a time, each then
    // replaced locally by the server's copy; focus periods follow the new
    // id. False when the server could not be reached (the rest stay local).
    QCoro::Task<bool> syncDataFromLocalToServer();
    // Replaces the events from the server by the server's, keeping the
    // sample events, "local_" events and events with an unsent change.
    QCoro::Task<bool> syncDataFromServerToLocal();

    // Points the focus periods of event `localId` at `serverId`; call inside
    // the transaction that gives the event its id. Answers what to do once
    // it has committed (the periods the server knows get the new link).
    static std::function<void()> repointFocusPeriods(const QString& localId, const QString& serverId,
                                                     std::shared_ptr<parse::ParseClient> client);

    // The reminder's moment for `task`, or nothing when it has none.
    static std::optional<QDateTime> reminderTime(const Task& task);

signals:
    // The stored events changed as the board shows them (a create, a save
    // with refresh, a move to or out of the recycle bin, a synchronisation);
    // emitted after the board has reloaded.
    void eventsChanged();

private:
    bool isSendingToServer() const;
    static QCoro::Task<bool> reloadingBoardAfter(QCoro::Task<bool> step);
    void reloadBoard();
    void updateNotification(const Task& task);
    // Whether `task` should ring: a reminder, a start, not in the recycle
    // bin and not done on the day it starts.
    static bool wantsReminder(const Task& task);
    static void cancelNotification(const Task& task);
    // The record keys whose "objectId" is `objectId`.
    std::vector<docdb::RecordKey> keysOf(const QString& objectId) const;
    // Rewrites the record with the event's id; Missing when there is none.
    // `before` gets the event as it was stored.
    StoreWrite replaceRecord(const Task& task, std::optional<Task>* before = nullptr);
    // Moves the creation time forward to a second no stored event uses.
    void takeFreeCreationSecond(Task& task) const;

    // Server sends, not awaited by the caller. The create holds the manager
    // only by QPointer, so an answer arriving after the manager is gone is
    // dropped (the record keeps its "local_" id for the next push).
    void sendCreate(const Task& task, const QString& localId);
    // With `before`, only the fields changed from it go.
    void sendUpdate(const Task& task, std::optional<Task> before = std::nullopt);
    void sendDelete(const Task& task);
    static QCoro::Task<> createOnServer(std::shared_ptr<parse::ParseClient> client, Task task, QString localId,
                                        boost::json::object sent, QPointer<TaskListManager> manager);
    std::shared_ptr<parse::ParseClient> activeClient() const;
    // The server has created the event sent with `localId` as `answered`.
    void takeServerCopy(const Task& answered, const QString& localId, const boost::json::object& sent);

    BoardReloader* reloader_ = nullptr;
    std::shared_ptr<parse::ParseClient> client_;
};
