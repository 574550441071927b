#pragma once
// The notes, kept in the local store "note". Every write goes to the store
// first. A new note is stored at once under its "local_" id and then created
// on the backend; when the server answers, the record takes the server's id
// and keeps whatever changed meanwhile (the change then goes to the server as
// an update), and the manager tells of the new id (objectIdChanged). Callers
// that still hold the "local_" id keep working: update and remove act on the
// record that took it over.
//
// The backend client is the application's (ParseManager::client) unless one
// is set here; while it is not configured or nobody is signed in, nothing is
// sent to the backend.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <boost/json.hpp>
#include <memory>
#include <optional>

#include "data/models/note.h"
#include "data/providers/store_write.h"
#include "data/providers/tarnvel_base.h"
#include "parse/parse_client.h"

class NoteManager : public QObject, public TarnvelBase<Note> {
    Q_OBJECT

public:
    // Needs TarnvelManager::init to have run.
    NoteManager();

    // The shared manager, found in the registry (Get) and built at its first
    // use; start-up's wiring registers it once the database is open.
    static NoteManager& instance();

    void setClient(std::shared_ptr<parse::ParseClient> client) { client_ = std::move(client); }

    // Every readable stored note in the store's order; an unreadable record
    // is logged and left out.
    QList<Note> readFromLocal() const;

    // Stores a new note at once under its id; its creation time moves on to
    // a free millisecond when another note holds it, so a push can tell the
    // notes apart, and `note` takes it. Refused (logged) when the store kept
    // nothing.
    StoreWrite createLocally(Note& note);
    // Creates the stored note `stored` on the server (while signed in). On
    // the answer the record takes the server's id and times and keeps every
    // change made since; a record deleted meanwhile is deleted there too. A
    // failure is logged and the note stays "local_" for the next push.
    QCoro::Task<> sendCreated(Note stored);
    // createLocally, then sendCreated; ends when the server has answered and
    // answers the local outcome.
    QCoro::Task<StoreWrite> create(Note note);
    // updateLocally, then (when written) sendUpdated; answers the local
    // outcome.
    QCoro::Task<StoreWrite> update(Note note);
    // The local half of update: new update time; written over the stored
    // record of the same id (one that took the server's id in place of this
    // "local_" one counts), keeping the server's times, and `note` takes the
    // id and update time it is stored with. Missing when no record has the
    // id (the note was deleted), Refused when the store refused the write (a
    // full disk; logged), and then nothing changed. `before` gets the note
    // as it was stored, so that only what changed is sent.
    StoreWrite updateLocally(Note& note, std::optional<Note>& before);
    // The server half of update, for a note updateLocally has written. A
    // server failure is logged; the local change stands.
    QCoro::Task<> sendUpdated(Note note, std::optional<Note> before);
    // removeLocally, then (when removed) sendRemoved; answers the local
    // outcome.
    QCoro::Task<StoreWrite> remove(Note note);
    // The local half of remove: the stored record of the same id (followed
    // like update's) goes, and `note` takes that id. Refused (logged) when
    // the store kept it.
    StoreWrite removeLocally(Note& note);
    // The server half of remove: deletes the server's object of a note
    // removeLocally has removed.
    QCoro::Task<> sendRemoved(Note note);
    // Creates every "local_" note on the server, each then replaced locally
    // by the server's copy; false when the server was not reached.
    QCoro::Task<bool> syncDataFromLocalToServer();
    // Replaces the notes by the server's, keeping "local_" ones and those
    // with an unsent change.
    QCoro::Task<bool> syncDataFromServerToLocal();
    // Empties the store in one write and logs how many records went; a
    // refused write leaves every record in place.
    StoreWrite deleteLocalAll();

    // The store record of a note; an empty object for any other class.
    static boost::json::object convertParseObjectToTarnvel(const parse::ParseObject& object);
    // The note of a store record, built by Note::init; nothing (with the
    // reason logged) when a value has the wrong type.
    static std::optional<Note> convertTarnvelToParseObject(const boost::json::object& record);

    // The id a note now has: the server's id that replaced a "local_" one
    // while the shared manager lived, else `objectId` itself.
    static QString currentId(const QString& objectId);
    // Records that `serverId` took over from `localId` and tells of it (the
    // create and the push call it once the store holds the new id).
    static void noteIdReplaced(const QString& localId, const QString& serverId);

signals:
    // A note's "local_" id was replaced by the server's (by its create or a
    // push); emitted on the process-wide manager once the store holds it.
    void objectIdChanged(const QString& localId, const QString& serverId);

private:
    std::shared_ptr<parse::ParseClient> activeClient() const;
    std::vector<docdb::RecordKey> keysOf(const QString& objectId) const;

    std::shared_ptr<parse::ParseClient> client_;
    // On the shared manager: the server ids that replaced "local_" ones, by
    // the local id.
    QHash<QString, QString> replacedIds_;
};
