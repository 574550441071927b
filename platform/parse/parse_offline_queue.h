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
// One entry per object: a newer save is merged into a queued one (its fields
// replace theirs, the others stay), a deletion replaces a queued save.
// Entries belong to the user who made them and are sent only while that user
// is signed in. While one send of an object runs, further changes of it are
// queued and sent by that run, in order, so an older state never overwrites a
// newer one on the server.
//
// A save may carry the values its fields had in the last server copy this
// device knew (Merge::base). Before it is sent the server's object is read:
// a field the server holds unchanged is sent; a field changed there too goes
// to the later change, by the time in Merge::timeKey of either side. So two
// devices that changed different fields both keep their change, and where
// both changed one field the later edit wins, whichever synchronises last.
//
// An update of an object gone from the server is dropped. Any other change
// the server does not take (it refuses the request, or fails on it) stays
// queued, is told to the refusal handler and does not hold up the others;
// only a server out of reach stops a flush.
//
// pendingSaves / pendingDeletes tell a pull which objects carry a local
// change the server has not acknowledged yet.

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <memory>

#include "parse/parse_error.h"
#include "parse/parse_object.h"

namespace parse {

class ParseClient;
class ParseStateStore;

class ParseOfflineQueue {
public:
    struct Merge {
        // The server values, as last known here, of the fields the save
        // changes (null for an absent one); a field without one is sent as
        // it stands.
        boost::json::object base;
        // The field holding the time of the change (a Date).
        QString timeKey;
    };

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
                                      boost::json::object body, Merge merge = {});
    // Queues the deletion of the server object, then sends it; a missing
    // object counts as deleted.
    static QCoro::Task<bool> remove(std::shared_ptr<ParseClient> client, ParseObject object);
    // Sends every queued change of the signed-in user, one object at a
    // time; stops at the first network fault. True when none is left.
    static QCoro::Task<bool> flush(std::shared_ptr<ParseClient> client);

    // Queueing alone (no request); false when nobody is signed in, the
    // object has no id or the store refused the write.
    static bool queueSave(ParseClient& client, const QString& className, const QString& objectId,
                          boost::json::object body, Merge merge = {});
    static bool queueDelete(ParseClient& client, const QString& className, const QString& objectId);

    // Object ids of `className` with a queued save / deletion of the
    // signed-in user.
    static QSet<QString> pendingSaves(const ParseClient& client, const QString& className);
    static QSet<QString> pendingDeletes(const ParseClient& client, const QString& className);

    // Told of every change the server did not take (it stays queued).
    using RefusalHandler = std::function<void(const QString& className, const QString& objectId, const QString& why)>;
    static void setRefusalHandler(RefusalHandler handler);

    // `body` without the fields whose change lost to the server's `current`
    // copy (see Merge); the time field goes too when the server's is later.
    static boost::json::object mergedWithServer(boost::json::object body, const Merge& merge,
                                                const boost::json::object& current);
    // Equal as the server keeps them: numbers by value, dates by instant,
    // pointers and files by what they name, objects whatever their key order.
    static bool sameValue(const boost::json::value& a, const boost::json::value& b);

    // No answer came, or the server no longer knows the session: nothing
    // else would get through now either.
    static bool isUnreachable(const ParseError& error);

private:
    enum class Outcome { Delivered, Unreachable, NotTaken };
    static QCoro::Task<Outcome> sendObject(std::shared_ptr<ParseClient> client, QString className, QString objectId);
};

}  // namespace parse
