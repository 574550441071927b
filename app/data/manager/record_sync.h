#pragma once
// Push and pull shared by the record managers.
//
// Push: the records with a "local_" id, one at a time and in store order,
// are created on the server (with the signed-in user's access list alone);
// once the server has answered, one transaction replaces the local record by
// the server's copy (takeServerCopy, which the event manager's own create
// uses too). Before creating, the server is asked for objects of the same
// creation time: one that no other local record holds and whose content
// equals what would be sent is the object of a create whose answer was lost
// (a cut connection, a crash), and is taken over instead of being made twice;
// anything else is created anew (records may share a creation time). A
// record changed while its create was on its way keeps the change, which
// then goes to the server as an update.
// A record the server cannot keep as it stands (a stored value of the wrong
// type, a date outside the server's range), refuses or fails on is set
// aside: it stays as it is, is logged and counted (noteRefused), and the push
// goes on with the next. Only a server out of reach ends the push, leaving
// the rest as it was.
//
// Pull: first the queued changes go out (ParseOfflineQueue::flush); then
// every page of the user's objects is read, and only when all of them have
// arrived is the store replaced, in one transaction. Records that the server
// does not know yet ("local_") and records with a change the server has not
// acknowledged (a queued save) stay as they are; objects with a queued
// deletion are not brought back; objects readable by everyone are not taken.
// An answer without objects means the server holds none: the records that
// came from it go, unless a server object could not be read.
//
// A record noted as another account's (RecordOwners) is never pushed: it
// waits for its owner.
//
// Both do nothing while nobody is signed in (no record data goes out), and
// both throw their results away when the user changed while they waited.

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/log/log.h"
#include "data/manager/record_owners.h"
#include "data/models/backend_record.h"
#include "data/models/current_user.h"
#include "data/models/local_object_id.h"
#include "data/providers/store_write.h"
#include "data/providers/tarnvel_manager.h"
#include "jsonutil/json_util.h"
#include "parse/parse_client.h"
#include "parse/parse_offline_queue.h"

class RecordSync {
public:
    // Called inside the transaction that gives record `localId` its server
    // id; may answer work to do once the transaction has committed.
    using IdChanged = std::function<std::function<void()>(const QString& localId, const QString& serverId)>;

    // How one record type is read, copied and written.
    template <class Record>
    struct Kind {
        const char* storeName = nullptr;
        // "task", "note", ... for the log.
        const char* label = nullptr;
        // A stored record as a record; nothing when it cannot be read.
        std::function<std::optional<Record>(const boost::json::object&)> read;
        // The copy that is sent (Record::reset).
        std::function<Record(const Record&)> reset;
        // A record (or a server object of the class) as stored.
        std::function<boost::json::object(const parse::ParseObject&)> write;
        // A pulled server object as stored; nothing skips it. Default:
        // Record::fromJson, then `write`.
        std::function<std::optional<boost::json::object>(const parse::ParseObject&)> accept;
        // Further stored records a pull keeps.
        std::function<bool(const boost::json::object&)> keepOnPull;
        // Called inside the push's transaction when a record got its server id.
        IdChanged idChanged;
    };

    // The client that record data may go to: `explicitClient` when set,
    // else the application's; null unless it has a backend and both it and
    // the application hold a signed-in user.
    static std::shared_ptr<parse::ParseClient> activeClient(const std::shared_ptr<parse::ParseClient>& explicitClient);
    // The signed-in user's access list on `object` (read and write for that
    // user only).
    static void giveUserAcl(parse::ParseObject& object);

    // Sends `record` as an update of its server object through the offline
    // queue; a failure stays queued. With `before` (the record as stored
    // before this change) only the fields that differ from it go, merged
    // with the server's own changes by "updateTime"; without, every field.
    // `what` names it in the log.
    template <class Record>
    static QCoro::Task<bool> sendUpdate(std::shared_ptr<parse::ParseClient> client, Record record, QString what,
                                        std::optional<Record> before = std::nullopt) {
        giveUserAcl(record);
        record.markAllDirty();
        boost::json::object body = record.updateBody();
        parse::ParseOfflineQueue::Merge merge;
        if (before) {
            before->markAllDirty();
            body = changedFields(std::move(body), before->updateBody(), merge.base);
            merge.timeKey = QString::fromLatin1(kChangeTimeKey);
        }
        return sendUpdateBody(std::move(client), record.className(), record.objectId(), std::move(body),
                              std::move(merge), std::move(what));
    }
    static QCoro::Task<bool> sendUpdateBody(std::shared_ptr<parse::ParseClient> client, QString className,
                                            QString objectId, boost::json::object body,
                                            parse::ParseOfflineQueue::Merge merge, QString what);
    // The fields of `after` (an update body) that differ from `before`; the
    // access list always stays. `base` gets their values in `before` (null
    // where absent).
    static boost::json::object changedFields(boost::json::object after, const boost::json::object& before,
                                             boost::json::object& base);
    // The stored field that holds a record's last change.
    static constexpr const char* kChangeTimeKey = "updateTime";

    // Records and changes the server did not take; they stay where they are.
    // `refusals` counts every time one was set aside; `untold` answers how
    // many records have not been told to the user yet and counts them as told.
    static void noteRefused(const QString& what, const QString& objectId, const QString& why);
    static int refusals();
    static int untold();
    static void resetRefusals();
    // Why the server could not keep `stored` as its reading `read` (a record
    // as stored again) would send it: the key of a value that the reading
    // changes (a wrong type, an unknown value) or a date the server cannot
    // keep in `body`; empty when it can be sent.
    static QString unsendable(const boost::json::object& stored, const boost::json::object& read,
                              const boost::json::object& body);
    static QCoro::Task<bool> sendDelete(std::shared_ptr<parse::ParseClient> client, parse::ParseObject object,
                                        QString what);

    template <class Record>
    static QCoro::Task<bool> push(Kind<Record> kind, std::shared_ptr<parse::ParseClient> client);
    template <class Record>
    static QCoro::Task<bool> pull(Kind<Record> kind, std::shared_ptr<parse::ParseClient> client);

    // What became of a record that took the server's copy of itself.
    struct ServerCopy {
        enum class Outcome {
            Stored,     // the record is the server's copy now
            Changed,    // changed since it was sent: it took the server's id and times and keeps the change
            Gone,       // deleted for good meanwhile; the server's object is left over
            Taken,      // already carries the server's id (another answer came first)
            Malformed,  // the answer holds no object id; nothing changed
            Failed,     // the store refused the write (see `error`); nothing changed
        };
        Outcome outcome = Outcome::Failed;
        // The record as stored (Stored, Changed).
        boost::json::object kept;
        // What `idChanged` left to do once the transaction has committed.
        std::function<void()> afterCommit;
        QString error;
    };
    // The one transaction in which the record `localId` takes the server's
    // copy `serverRecord` (as stored) of what was sent (`sent`, as contentOf
    // gives it). A copy of the server's own that the store holds already (a
    // pull brought it) goes; further records with `localId` go. When the
    // record is still what was sent (and not `adopted`, a server object taken
    // over) it becomes the server's copy, else it keeps its content and takes
    // only the server's id and times. `idChanged` runs inside the transaction.
    static ServerCopy takeServerCopy(docdb::Database& database, docdb::Store& store, const QString& localId,
                                     const boost::json::object& serverRecord, const boost::json::object& sent,
                                     bool adopted, const IdChanged& idChanged);

    // The record without what only the server sets.
    static boost::json::object contentOf(boost::json::object record);
    static boost::json::value idValue(const QString& objectId) {
        return boost::json::value(jsonutil::toJsonString(objectId));
    }
    static std::vector<docdb::RecordKey> keysOf(const docdb::Store& store, const QString& objectId);
    // The record `objectId` as stored, read by `read`; nothing when there is
    // none or it cannot be read.
    template <class Record, class Read>
    static std::optional<Record> stored(const docdb::Store& store, const QString& objectId, Read read) {
        const auto keys = keysOf(store, objectId);
        if (keys.empty()) return std::nullopt;
        const auto value = store.get(keys.front());
        if (!value || !value->is_object()) return std::nullopt;
        try {
            return read(value->get_object());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // The object ids of the stored "local_" records, in store order.
    static QStringList localIds(const docdb::Store& store);
    // The record's "objectId" text; empty when it has none.
    static QString idOf(const boost::json::object& record);
    // The creation time, in milliseconds, of a stored record; nothing when
    // it has none.
    static std::optional<qint64> createdMsOf(const boost::json::object& record);
    // A creation time taken by a create that has not stored its record yet
    // (a server-first create waits for the answer); given up when the claim
    // is destroyed, by then the record is stored.
    class CreatedTimeClaim {
    public:
        CreatedTimeClaim() = default;
        CreatedTimeClaim(std::string store, qint64 ms) : store_(std::move(store)), ms_(ms) {}
        CreatedTimeClaim(CreatedTimeClaim&& other) noexcept { *this = std::move(other); }
        CreatedTimeClaim& operator=(CreatedTimeClaim&& other) noexcept;
        CreatedTimeClaim(const CreatedTimeClaim&) = delete;
        CreatedTimeClaim& operator=(const CreatedTimeClaim&) = delete;
        ~CreatedTimeClaim() { release(); }

    private:
        void release();
        std::string store_;
        std::optional<qint64> ms_;
    };
    // Moves `record`'s creation time on, a millisecond at a time, until no
    // record of the store holds it and no create still on its way holds a
    // claim on it: records made in one burst, or copied from one record,
    // stay apart, so a push can tell them from one another. Keep the claim
    // until the record is stored.
    static CreatedTimeClaim takeFreeCreatedTime(const docdb::Store& store, BackendRecord& record);

private:
    static bool stillCurrent(quint64 generation, const char* label, const char* what);
};

// ---- templates ---------------------------------------------------------------------------

template <class Record>
QCoro::Task<bool> RecordSync::push(Kind<Record> kind, std::shared_ptr<parse::ParseClient> client) {
    namespace json = boost::json;
    if (!client) {
        Log::d(QStringLiteral("Push of %1: nobody is signed in, nothing is sent").arg(QLatin1String(kind.label)));
        co_return true;
    }
    const quint64 generation = CurrentUser::generation();
    const QString className = QString::fromLatin1(Record::kClassName);
    docdb::Store store = TarnvelManager::store(kind.storeName);
    std::shared_ptr<docdb::Database> database = TarnvelManager::database();
    // Another account's records wait for their owner's sign-in.
    const QHash<QString, QString> owners = RecordOwners::all();
    const QString userId = CurrentUser::objectId().value_or(QString());
    int othersWaiting = 0;

    for (const QString& localId : localIds(store)) {
        if (!stillCurrent(generation, kind.label, "push")) co_return false;
        if (RecordOwners::ownedByAnother(owners, localId, userId)) {
            ++othersWaiting;
            continue;
        }
        const auto keys = keysOf(store, localId);
        if (keys.empty()) continue;  // deleted meanwhile
        const auto stored = store.get(keys.front());
        if (!stored || !stored->is_object()) continue;
        std::optional<Record> record;
        QString problem;
        try {
            record = kind.read(stored->get_object());
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
        if (!record) {
            // Logged by the reader; the record stays.
            noteRefused(QLatin1String(kind.label), localId,
                        problem.isEmpty() ? QStringLiteral("it cannot be read") : problem);
            continue;
        }
        const json::object sent = contentOf(stored->get_object());

        Record copy = kind.reset(*record);
        copy.setObjectId(QString());
        giveUserAcl(copy);
        copy.markAllDirty();
        // Never coerced into another value, never a date the server fails on.
        if (const QString bad = unsendable(stored->get_object(), kind.write(*record), copy.createBody());
            !bad.isEmpty()) {
            noteRefused(QLatin1String(kind.label), localId,
                        QStringLiteral("\"%1\" holds a value the server cannot keep").arg(bad));
            continue;
        }

        // A create whose answer never arrived has left its object behind:
        // one of the same creation time that no local record holds and
        // whose content is what this record would send.
        bool adopted = false;
        std::optional<parse::ParseObject> created;
        if (const auto createdTime = copy.createdTime()) {
            parse::ParseQuery same(className);
            same.whereEqualTo("createdTime", *createdTime);
            auto found = co_await client->findAll<parse::ParseObject>(std::move(same));
            if (!found && !parse::ParseOfflineQueue::isUnreachable(found.error())) {
                noteRefused(QLatin1String(kind.label), localId, found.errorMessage());
                continue;
            }
            if (!found) {
                Log::e(QStringLiteral("Push of %1 stopped: %2").arg(QLatin1String(kind.label), found.errorMessage()));
                co_return false;
            }
            if (!stillCurrent(generation, kind.label, "push")) co_return false;
            const json::object wanted = contentOf(kind.write(copy));
            for (auto& candidate : found.result()) {
                if (candidate.objectId().isEmpty() || !keysOf(store, candidate.objectId()).empty()) continue;
                json::object content;
                try {
                    content = contentOf(kind.write(candidate));
                } catch (const std::exception&) {
                    continue;  // not one of ours to take over
                }
                if (content != wanted) continue;
                created = std::move(candidate);
                adopted = true;
                Log::i(QStringLiteral("Push of %1: %2 was created before, its answer lost; taking over %3")
                           .arg(QLatin1String(kind.label), localId, created->objectId()));
                break;
            }
        }
        if (!created) {
            auto answer = co_await client->save(std::move(copy));
            if (!answer && !parse::ParseOfflineQueue::isUnreachable(answer.error())) {
                noteRefused(QLatin1String(kind.label), localId, answer.errorMessage());
                continue;
            }
            if (!answer) {
                Log::e(QStringLiteral("Push of %1 stopped, %2 stays local: %3")
                           .arg(QLatin1String(kind.label), localId, answer.errorMessage()));
                co_return false;
            }
            created = std::move(answer.result());
        }
        if (!stillCurrent(generation, kind.label, "push")) co_return false;

        const QString serverId = created->objectId();
        ServerCopy taken = takeServerCopy(*database, store, localId, kind.write(*created), sent, adopted,
                                          kind.idChanged);
        if (taken.outcome == ServerCopy::Outcome::Malformed) {
            Log::e(QStringLiteral("Push of %1: the server's answer for %2 holds no object id; it stays local")
                       .arg(QLatin1String(kind.label), localId));
            co_return false;
        }
        if (taken.outcome == ServerCopy::Outcome::Failed) {
            Log::e(QStringLiteral("Push of %1: the server's copy of %2 was not stored: %3")
                       .arg(QLatin1String(kind.label), localId, taken.error));
            co_return false;
        }
        if (taken.afterCommit) taken.afterCommit();
        if (taken.outcome == ServerCopy::Outcome::Gone) {
            // Deleted for good while the create was on its way.
            co_await sendDelete(client, parse::ParseObject(className, serverId), QString::fromLatin1(kind.label));
        } else if (taken.outcome == ServerCopy::Outcome::Changed) {
            if (auto now = kind.read(taken.kept)) {
                giveUserAcl(*now);
                co_await sendUpdate(client, std::move(*now), QString::fromLatin1(kind.label));
            }
        }
    }
    if (othersWaiting > 0)
        Log::i(QStringLiteral("Push of %1: %2 record(s) of another account not sent")
                   .arg(QLatin1String(kind.label))
                   .arg(othersWaiting));
    co_return true;
}

template <class Record>
QCoro::Task<bool> RecordSync::pull(Kind<Record> kind, std::shared_ptr<parse::ParseClient> client) {
    namespace json = boost::json;
    if (!client) {
        Log::d(QStringLiteral("Pull of %1: nobody is signed in, nothing is asked").arg(QLatin1String(kind.label)));
        co_return true;
    }
    const quint64 generation = CurrentUser::generation();
    const QString className = QString::fromLatin1(Record::kClassName);
    docdb::Store store = TarnvelManager::store(kind.storeName);
    std::shared_ptr<docdb::Database> database = TarnvelManager::database();

    // What the server has not acknowledged yet goes first.
    co_await parse::ParseOfflineQueue::flush(client);
    if (!stillCurrent(generation, kind.label, "pull")) co_return false;

    // A record that gets its server id while the query runs is not in the
    // answer, yet on the server: only records known before may go.
    QSet<QString> knownBefore;
    store.forEach([&](const docdb::RecordKey&, const json::value& value) {
        if (value.is_object()) knownBefore.insert(RecordSync::idOf(value.get_object()));
    });
    auto answer = co_await client->findAll<parse::ParseObject>(parse::ParseQuery(className));
    if (!answer) {
        Log::e(QStringLiteral("Pull of %1 failed; the local records stay: %2")
                   .arg(QLatin1String(kind.label), answer.errorMessage()));
        co_return false;
    }
    if (!stillCurrent(generation, kind.label, "pull")) co_return false;

    const QSet<QString> pendingSaves = parse::ParseOfflineQueue::pendingSaves(*client, className);
    const QSet<QString> pendingDeletes = parse::ParseOfflineQueue::pendingDeletes(*client, className);
    std::vector<json::object> incoming;
    incoming.reserve(answer.result().size());
    // Server objects that could not be read: their local copies stay.
    QSet<QString> unreadable;
    for (const auto& object : answer.result()) {
        if (object.acl() && object.acl()->publicReadAccess()) continue;  // another user's shared object
        if (pendingDeletes.contains(object.objectId())) continue;
        std::optional<json::object> record;
        try {
            if (kind.accept) {
                record = kind.accept(object);
            } else {
                record = kind.write(Record::fromJson(object.toJson()));
            }
        } catch (const std::exception& e) {
            Log::e(QStringLiteral("Pull of %1: object %2 skipped: %3")
                       .arg(QLatin1String(kind.label), object.objectId(), QString::fromUtf8(e.what())));
        }
        if (record && !record->empty())
            incoming.push_back(std::move(*record));
        else
            unreadable.insert(object.objectId());
    }

    std::size_t taken = 0;
    const StoreWrite replaced = writeTransaction(
        *database, QStringLiteral("Pull of %1: replacing the store").arg(QLatin1String(kind.label)), [&] {
            taken = 0;
            QSet<QString> keptIds;
            for (const auto& record : store.find()) {
                const QString id = record.value.is_object() ? RecordSync::idOf(record.value.get_object()) : QString();
                const bool keep = LocalObjectId::isLocal(id) || !knownBefore.contains(id) ||
                                  (!id.isEmpty() && (pendingSaves.contains(id) || unreadable.contains(id))) ||
                                  (kind.keepOnPull && record.value.is_object() &&
                                   kind.keepOnPull(record.value.get_object()));
                if (keep) {
                    if (!id.isEmpty()) keptIds.insert(id);
                    continue;
                }
                store.remove(record.key);
            }
            for (auto& record : incoming) {
                if (keptIds.contains(RecordSync::idOf(record))) continue;
                store.add(std::move(record));
                ++taken;
            }
        });
    if (!replaced) co_return false;
    Log::s(QStringLiteral("Pull of %1: %2 object(s) taken").arg(QLatin1String(kind.label)).arg(taken));
    co_return true;
}
