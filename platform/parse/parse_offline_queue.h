#pragma once
// Updates and deletions that must reach the server even when it cannot be
// reached right now. Each change is written to the client's state store
// first (ParseStateStore::kObjectsKey / kDeletesKey), then sent; the entry
// goes only when the server has acknowledged it. What a crash, a network
// fault or a server error leaves behind is sent again by flush() (at the
// next start and before each pull).
//
//   co_await ParseOfflineQueue::save(client, task);     // PUT, queued first
//   co_await ParseOfflineQueue::remove(client, task);   // DELETE, queued first
//   co_await ParseOfflineQueue::flush(client);          // whatever is left
//
// One entry per object: a newer save replaces a queued one, a deletion
// replaces a queued save. Entries belong to the user who made them and are
// sent only while that user is signed in. While one send of an object runs,
// further changes of it are queued and sent by that run, in order, so an
// older state never overwrites a newer one on the server. A change the
// server refuses for good (a Parse error of the request itself) is dropped
// with an error log; network faults, timeouts and server failures keep it.
//
// pendingSaves / pendingDeletes tell a pull which objects carry a local
// change the server has not acknowledged yet.

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <memory>

#include "parse/parse_object.h"

namespace parse {

class ParseClient;
class ParseStateStore;

class ParseOfflineQueue {
public:
    // Queues the object's every field and its access list as an update of
    // the server object with its id, then sends it. True when the server has
    // it (or a send already running for the object will deliver it).
    // The body is taken from the object's own updateBody (records may send
    // some fields in another form), so pass the record itself.
    template <class T>
    static QCoro::Task<bool> save(std::shared_ptr<ParseClient> client, const T& object) {
        T copy = object;
        copy.markAllDirty();
        return saveBody(std::move(client), copy.className(), copy.objectId(), copy.updateBody());
    }
    static QCoro::Task<bool> saveBody(std::shared_ptr<ParseClient> client, QString className, QString objectId,
                                      boost::json::object body);
    // Queues the deletion of the server object, then sends it; a missing
    // object counts as deleted.
    static QCoro::Task<bool> remove(std::shared_ptr<ParseClient> client, ParseObject object);
    // Sends every queued change of the signed-in user, one object at a
    // time; stops at the first network fault. True when none is left.
    static QCoro::Task<bool> flush(std::shared_ptr<ParseClient> client);

    // Queueing alone (no request); false when nobody is signed in, the
    // object has no id or the store refused the write.
    static bool queueSave(ParseClient& client, const QString& className, const QString& objectId,
                          boost::json::object body);
    static bool queueDelete(ParseClient& client, const QString& className, const QString& objectId);

    // Object ids of `className` with a queued save / deletion of the
    // signed-in user.
    static QSet<QString> pendingSaves(const ParseClient& client, const QString& className);
    static QSet<QString> pendingDeletes(const ParseClient& client, const QString& className);

private:
    static QCoro::Task<bool> sendObject(std::shared_ptr<ParseClient> client, QString className, QString objectId);
};

}  // namespace parse
