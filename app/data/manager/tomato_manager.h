#pragma once
// The focus-period records (one per work and per rest phase) in the local
// store "tomato": conversions to and from the stored record, the queries of
// the focus timer, the data tab and the statistics, and status changes.
//
// Local reads and writes answer at once (the database is in memory). The
// backend exchange is reached through `setBackendClient`; while no client is
// set nothing of these records goes to the server.

#include <QDateTime>
#include <QCoroTask>
#include <QList>
#include <boost/json.hpp>
#include <memory>
#include <optional>

#include "data/models/tomato.h"
#include "data/providers/store_write.h"
#include "data/providers/tarnvel_base.h"
#include "docdb/finder.h"

namespace parse {
class ParseClient;
}

class TomatoManager : public TarnvelBase<Tomato> {
public:
    // TarnvelManager::init must have run.
    TomatoManager();

    // The shared manager, found in the registry (Get) and built at its first
    // use; start-up's wiring registers it once the database is open.
    static TomatoManager& instance();

    // Null (the default) takes the application's client at each call;
    // nothing is sent while nobody is signed in.
    void setBackendClient(std::shared_ptr<parse::ParseClient> client) { client_ = std::move(client); }
    const std::shared_ptr<parse::ParseClient>& backendClient() const { return client_; }

    // Adds the record under a new database key; nothing goes to the server.
    // Refused (logged) when the store kept nothing.
    StoreWrite create(const Tomato& tomato);
    // Adds every period of one cycle, all or none, in this order.
    StoreWrite create(const QList<Tomato>& cycle);
    // Replaces the stored record of the same object id; the record keeps the
    // "updateTime" it holds. A period the server knows is then updated there
    // (not awaited; a failure stays queued for the next synchronisation).
    // Missing when no record has the id, Refused (logged) when the store kept
    // nothing; then nothing is sent.
    StoreWrite update(const Tomato& tomato);
    // Creates every "local_" period on the server, each then replaced
    // locally by the server's copy; false when the server was not reached.
    QCoro::Task<bool> syncDataFromLocalToServer();
    // Replaces the periods by the server's, keeping "local_" ones and those
    // with an unsent change.
    QCoro::Task<bool> syncDataFromServerToLocal();

    // How a read gives each period's event: looked up and held whole, or as
    // a pointer to its id (which may name an event no longer stored), for
    // figures that need no event or only a few. A whole event is copied into
    // every period, which costs most of a read of thousands.
    enum class Events { Whole, AsPointers };
    // Every record, newest start first.
    QList<Tomato> read(Events events = Events::Whole) const;
    // Finished ones, newest start first.
    QList<Tomato> readFinishedTomatoes(Events events = Events::Whole) const;
    // Finished work periods; with `todayOnly` those started today.
    QList<Tomato> readFinishedWorkTomatoes(bool todayOnly, Events events = Events::Whole) const;
    // Finished work periods started on `day`'s local date.
    QList<Tomato> readFinishedWorkTomatoes2(const QDateTime& day) const;
    // Periods not yet ended (INIT or START), in the order they were added.
    QList<Tomato> findStartedTomato() const;
    // Every period that started within [from, to), earliest start first.
    QList<Tomato> readStartedWithin(const QDateTime& from, const QDateTime& to) const;
    // Sets every INIT or START period to CANCEL, all or none.
    StoreWrite cancelTomatoes();

    // Empties the store in one write and logs how many records went; a
    // refused write leaves every record in place.
    StoreWrite deleteLocalAll();

    // The stored record of a focus period; an empty object for any other class.
    static boost::json::object convertParseObjectToTarnvel(const parse::ParseObject& object);
    // The focus period of a stored record, its event looked up in the event
    // store by "objectId". Nothing (logged) when "startDate", "endDate",
    // "status", "type" or "mode" is missing or not a valid integer.
    static std::optional<Tomato> convertTarnvelToParseObject(const boost::json::object& record,
                                                             Events events = Events::Whole);
    // The stored event of that id, as a period holds it.
    static std::optional<Task> findTask(const QString& objectId);

    // A stored focus period as figures and lists read it, taken from its
    // record without building the period: the values a read period gives.
    struct Facts {
        QString objectId;
        qint64 startMs = 0;
        qint64 endMs = 0;
        TomatoState status = TomatoState::INIT;
        TomatoType type = TomatoType::INIT;
        std::optional<qint64> workDuration;
        // The id of the event it belongs to; empty for none.
        QString eventId;
    };
    // The periods that read(), readFinishedTomatoes() and
    // readFinishedWorkTomatoes(false) give, in the same order, as facts:
    // figures over thousands of periods need none of them built.
    enum class Periods { All, Finished, FinishedWork };
    QList<Facts> readFacts(Periods periods) const;

private:
    QList<Tomato> readAll(const docdb::Finder& finder, Events events = Events::Whole) const;
    // The stored record of the period's id, read; nothing when none.
    std::optional<Tomato> storedCopy(const Tomato& tomato) const;
    // Writes `tomato` over its stored record, inside the caller's
    // transaction; Missing when none has its id.
    StoreWrite replaceStored(const Tomato& tomato);
    // Sends a stored change to the server when it knows the period.
    void sendChange(const Tomato& tomato, std::optional<Tomato> before);
    std::shared_ptr<parse::ParseClient> activeClient() const;

    std::shared_ptr<parse::ParseClient> client_;
};
