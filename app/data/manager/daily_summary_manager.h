#pragma once
// The daily summaries, kept in the local store "daily_summary". New summaries
// go to the backend first and are stored with the server's id, or with their
// "local_" id when the server is not reached; updates are written locally
// first. Summaries are never deleted one by one.
//
// The backend client is the application's (ParseManager::client) unless one
// is set here; while it is not configured or nobody is signed in, nothing is
// sent to the backend.

#include <QCoroTask>
#include <QList>
#include <boost/json.hpp>
#include <memory>
#include <optional>

#include "data/models/daily_summary.h"
#include "data/providers/store_write.h"
#include "data/providers/tarnvel_base.h"
#include "parse/parse_client.h"

class DailySummaryManager : public TarnvelBase<DailySummary> {
public:
    // Needs TarnvelManager::init to have run.
    DailySummaryManager();

    // The shared manager, found in the registry (Get) and built at its first
    // use; start-up's wiring registers it once the database is open.
    static DailySummaryManager& instance();

    void setClient(std::shared_ptr<parse::ParseClient> client) { client_ = std::move(client); }

    // Every readable stored summary in the store's order; an unreadable
    // record is logged and left out.
    QList<DailySummary> readFromLocal() const;
    // The first stored summary created on today's local date (from midnight
    // included to the next midnight excluded), or nothing.
    std::optional<DailySummary> readToday() const;

    // Server first (when signed in), then the store: with the server's id
    // and times on success, with the given "local_" id otherwise. Answers
    // what the store did: Refused (logged) when it kept nothing.
    QCoro::Task<StoreWrite> create(DailySummary summary);
    // Stores a new summary at once under its "local_" id, for a screen that
    // cannot wait for the server; the next push creates it there. `summary`
    // takes the creation time it is stored with.
    StoreWrite createLocally(DailySummary& summary);
    // updateLocally, then (when written) sendUpdated; answers the local
    // outcome.
    QCoro::Task<StoreWrite> update(DailySummary summary);
    // The local half of update, done when it returns: new update time,
    // written over the stored record of the same id; `before` gets the record
    // as it was. Missing when no record has the id (nothing changes),
    // Refused (logged) when the store kept nothing.
    StoreWrite updateLocally(DailySummary& summary, std::optional<DailySummary>& before);
    // The server half, for a summary updateLocally has written: sent when the
    // server knows it; a failure there is logged and stays queued.
    QCoro::Task<> sendUpdated(DailySummary summary, std::optional<DailySummary> before);
    // Creates every "local_" summary on the server, each then replaced
    // locally by the server's copy; false when the server was not reached.
    QCoro::Task<bool> syncDataFromLocalToServer();
    // Replaces the summaries by the server's, keeping "local_" ones and
    // those with an unsent change.
    QCoro::Task<bool> syncDataFromServerToLocal();
    // Empties the store in one write and logs how many records went; a
    // refused write leaves every record in place.
    StoreWrite deleteLocalAll();

    // The store record of a summary; an empty object for any other class.
    static boost::json::object convertParseObjectToTarnvel(const parse::ParseObject& object);
    // The summary of a store record, built by DailySummary::init; nothing
    // (with the reason logged) when a value has the wrong type.
    static std::optional<DailySummary> convertTarnvelToParseObject(const boost::json::object& record);

private:
    // The client when record data may go to the backend, else null.
    std::shared_ptr<parse::ParseClient> activeClient() const;
    QList<DailySummary> readAll(const docdb::Filter& filter) const;

    std::shared_ptr<parse::ParseClient> client_;
};
