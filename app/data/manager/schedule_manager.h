#pragma once
// The schedule templates (every-day or one weekday) in the local store
// "schedule": conversions to and from the stored record, the two queries,
// the writes (locally and, for a signed-in user with a backend client, on
// the server) and the local notifications of the entries.
//
// Entry i of a schedule of weekday index w is notified under id
// 10000 + 1000 × w + i. Planning first clears the weekday's whole block of
// ids, so entries that a shorter schedule no longer has stop ringing.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <boost/json.hpp>
#include <memory>
#include <optional>

#include "data/models/schedule.h"
#include "data/providers/store_write.h"
#include "data/providers/tarnvel_base.h"

namespace parse {
class ParseClient;
}

class ScheduleManager : public TarnvelBase<Schedule> {
public:
    // TarnvelManager::init must have run.
    ScheduleManager();

    // The shared manager, found in the registry (Get) and built at its first
    // use; start-up's wiring registers it once the database is open.
    static ScheduleManager& instance();

    // Null (the default) takes the application's client at each call; while
    // nobody is signed in every write stays local.
    void setBackendClient(std::shared_ptr<parse::ParseClient> client) { client_ = std::move(client); }
    const std::shared_ptr<parse::ParseClient>& backendClient() const { return client_; }

    // Every readable stored schedule, in the order they were added; an
    // unreadable record is logged and left out.
    QList<Schedule> readSchedulesFromLocal() const;
    // The only schedule when there is one; else the first whose weekday is
    // today's; nothing otherwise.
    std::optional<Schedule> readTodayScheduleFromLocal() const;

    // With a client: created on the server first and stored with the
    // server's id, or with its "local_" id when the server fails; without
    // one stored with its "local_" id. Then, once stored, its notifications
    // are planned. Answers what the store did: Refused (logged) when it
    // kept nothing, and then nothing is planned.
    QCoro::Task<StoreWrite> createSchedule(Schedule schedule);
    // updateLocally, then (unless the store refused it) sendUpdated; answers
    // the local outcome.
    QCoro::Task<StoreWrite> updateSchedule(Schedule schedule);
    // The local half of updateSchedule, done when it returns: `schedule`
    // takes a new update time and the id it is stored under (one that took
    // the server's id in place of this "local_" one counts) and is written
    // over that record; `before` gets the record as it was. Missing when no
    // record has the id (nothing changes locally), Refused (logged) when the
    // store kept nothing.
    StoreWrite updateLocally(Schedule& schedule, std::optional<Schedule>& before);
    // The server half, for a schedule updateLocally has handled: sent when
    // it has a server id (a failure stays queued), then its notifications
    // planned.
    QCoro::Task<> sendUpdated(Schedule schedule, std::optional<Schedule> before);
    // Deletes locally (the id followed as update's), cancels the weekday's
    // notifications and deletes on the server. When the store refuses the
    // deletion (logged) the schedule and its notifications stay and nothing
    // is sent.
    QCoro::Task<StoreWrite> deleteSchedule(Schedule schedule);

    // The id a schedule now has: the server's id that replaced a "local_"
    // one by a push while the shared manager lived, else `objectId` itself.
    static QString currentId(const QString& objectId);
    // Records on the shared manager that `serverId` took over from `localId`
    // (a push calls it once the store holds the new id).
    static void scheduleIdReplaced(const QString& localId, const QString& serverId);

    // Clears the weekday's block of ids, then plans each entry when notice
    // is on: every day repeating daily, a weekday repeating weekly.
    static void updateNotification(const Schedule& schedule);
    // Makes the pending schedule notifications match the store: every stored
    // schedule is planned as updateNotification does, and the ids of
    // weekdays that have no stored schedule are cancelled. Answers the
    // number of schedules planned.
    int planAllNotifications() const;

    // Creates every "local_" schedule on the server, each then replaced
    // locally by the server's copy; false when the server was not reached.
    QCoro::Task<bool> syncDataFromLocalToServer();
    // Replaces the schedules by the server's, keeping "local_" ones and
    // those with an unsent change.
    QCoro::Task<bool> syncDataFromServerToLocal();

    // Empties the store in one write and logs how many records went; a
    // refused write leaves every record in place.
    StoreWrite deleteLocalAll();

    // The stored record of a schedule; an empty object for any other class.
    static boost::json::object convertParseObjectToTarnvel(const parse::ParseObject& object);
    // The schedule of a stored record; nothing (logged) when "weekly" is not
    // an index 0 to 7, a present "createdTime"/"updateTime" is not an
    // integer, or an entry lacks its "startTime" or "content".
    static std::optional<Schedule> convertTarnvelToParseObject(const boost::json::object& record);

private:
    static void cancelWeekdayBlock(int weekdayIndex);

    std::shared_ptr<parse::ParseClient> client_;
    // On the shared manager: the server ids that replaced "local_" ones, by
    // the local id.
    QHash<QString, QString> replacedIds_;
};
