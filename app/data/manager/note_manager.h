#pragma once
// The notes, kept in the local store "note". New notes go to the backend
// first and are stored with the server's id, or with their "local_" id when
// the server is not reached; updates and deletions are written locally first.
//
// The backend client is the application's (ParseManager::client) unless one
// is set here; while it is not configured or nobody is signed in, nothing is
// sent to the backend.

#include <QCoroTask>
#include <QList>
#include <boost/json.hpp>
#include <memory>
#include <optional>

#include "data/models/note.h"
#include "data/providers/tarnvel_base.h"
#include "parse/parse_client.h"

class NoteManager : public TarnvelBase<Note> {
public:
    // Built on first use; needs TarnvelManager::init to have run.
    static NoteManager& instance();

    void setClient(std::shared_ptr<parse::ParseClient> client) { client_ = std::move(client); }

    // Every readable stored note in the store's order; an unreadable record
    // is logged and left out.
    QList<Note> readFromLocal() const;

    // Server first (when signed in), then the store: with the server's id
    // and times on success, with the given "local_" id otherwise.
    QCoro::Task<> create(Note note);
    // New update time; written over the stored record of the same id (none:
    // nothing changes locally), then sent to the server when it knows the
    // note. A failure there is logged; the local change stands.
    QCoro::Task<> update(Note note);
    // Removes the stored record of the same id, then the server's object.
    QCoro::Task<> remove(Note note);
    // Creates every "local_" note on the server, each then replaced locally
    // by the server's copy; false when the server was not reached.
    QCoro::Task<bool> syncDataFromLocalToServer();
    // Replaces the notes by the server's, keeping "local_" ones and those
    // with an unsent change.
    QCoro::Task<bool> syncDataFromServerToLocal();
    // Empties the store and logs how many records went.
    void deleteLocalAll();

    // The store record of a note; an empty object for any other class.
    static boost::json::object convertParseObjectToTarnvel(const parse::ParseObject& object);
    // The note of a store record, built by Note::init; nothing (with the
    // reason logged) when a value has the wrong type.
    static std::optional<Note> convertTarnvelToParseObject(const boost::json::object& record);

private:
    // The synchronisation service works on short-lived managers of its own.
    friend class DataService;
    NoteManager();

    std::shared_ptr<parse::ParseClient> activeClient() const;
    std::vector<docdb::RecordKey> keysOf(const QString& objectId) const;

    std::shared_ptr<parse::ParseClient> client_;
};
